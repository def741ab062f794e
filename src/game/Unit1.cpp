#include "game/Unit1.h"

TForm1::TForm1(QWidget* parent) : QWidget(parent) { resize(zalindo::WindowWidth, zalindo::WindowHeight); }
