#pragma once

#include "game/GameState.h"

#include <QWidget>

/// The main window: the arena, the ball and the options panel, floating on the desktop.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    zalindo::GameState Game;
};
