// The high-score window: its layout, the label refill, deletion behind the password and the
// announcement of a new entry. Every box and modal showing is driven through real Qt events.

#include "support/ModalScript.h"

#include "highscore/DeletePassword.h"
#include "highscore/ScoreFiles.h"
#include "highscore/Unit2.h"
#include "platform/ErrorBox.h"

#include <QFile>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

#include <memory>

using testsupport::ModalScript;

namespace {

// The boxes are compared letter for letter, so the missing diacritics here and the "Č" in the
// congratulation below are part of what is expected.
const QString WrongPassword =
    QStringLiteral("Lozinka koju ste uneli je pogresna! Vise srece drugi put!");
const QString Deleted = QStringLiteral("HighScore je uspesno obrisan!");
const QString Congratulation = QStringLiteral("Čestitamo! Dospeli ste na highscore listu!");

// The marker keeps a missing file from passing as an empty one in a comparison.
QByteArray ReadBytes(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A deleted list is not empty: it holds ten placeholder rows that display as the name "..." and
// the score "0". On disk each row ends in a carriage return and a line feed, which makes 7 bytes a
// row and 70 in all.
const zalindo::ScoreList ClearedList(10, "...=0");
const QByteArray ClearedFile = QByteArray("...=0\r\n").repeated(10);

// Keeps the order of the column, so index 0 is the first row of the tab.
QStringList Texts(const LabelColumn& labels) {
    QStringList texts;
    for (const QLabel* label : labels)
        texts << label->text();
    return texts;
}

} // namespace

// Each test starts with three known lists, their files and a fresh window. It drives the window
// with clicks and keys, while script_ records the message boxes and runs a prepared step inside
// the next dialog. The outcome is then checked in four places: the lists in memory, the files, the
// labels and the recorded boxes.
class TestForm2 : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // The window works on these very lists: tests change entries here after it is built and expect
    // the next refill to show them. lists_ and files_ below are copies that stay as init made
    // them, for comparison.
    zalindo::HighScoreTables tables_;
    std::array<zalindo::ScoreList, 3> lists_;
    std::array<QByteArray, 3> files_;
    std::unique_ptr<zalindo::DeletePassword> password_;
    std::unique_ptr<ModalScript> script_;
    // Declared after the lists, the password and the script, so it is destroyed before them if a
    // test object ends with a window still alive.
    std::unique_ptr<TForm2> form_;
    int refills_ = 0;
    // The number of boxes seen when the latest refill began, which shows whether a refill came
    // before or after a message.
    std::size_t boxesBeforeRefill_ = 0;

    /// Names and scores shown on a tab, names first.
    QStringList Shown(int tab) const {
        return Texts(form_->nameLabels(tab)) + Texts(form_->scoreLabels(tab));
    }

    // Opens the window without blocking, so a test can click and check in sequence. Tests of the
    // modal course use exec() and put their steps into onNextDialog instead, because exec()
    // returns only when the window closes.
    void Show() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    /// Lists and files of the tabs not in `changed` are exactly as the fixture made them.
    void VerifyUntouched(std::initializer_list<int> tabs) {
        // Tabs count from zero. Memory and disk are compared separately because they can differ,
        // for instance after a save that failed.
        for (int tab : tabs) {
            const auto i = static_cast<std::size_t>(tab);
            QCOMPARE(tables_[i].entries, lists_[i]);
            QCOMPARE(ReadBytes(tables_[i].file), files_[i]);
        }
    }

    void VerifyBoxes(const std::vector<ModalScript::Box>& expected) {
        // The count comes first and leaves the helper when it differs, so the loop cannot index
        // past the recorded boxes. The order of the boxes matters too.
        QCOMPARE(script_->boxes.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(script_->boxes[i].title, expected[i].title);
            QCOMPARE(script_->boxes[i].text, expected[i].text);
            QCOMPARE(script_->boxes[i].icon, expected[i].icon);
        }
    }

private Q_SLOTS:
    // Rebuilds everything before every test and every data row, so no test depends on what another
    // one deleted.
    void init() {
        QVERIFY(dir_.isValid());
        for (std::size_t i = 0; i < tables_.size(); ++i) {
            zalindo::ScoreList list;
            QByteArray bytes;
            for (int row = 0; row < 10; ++row) {
                // Gives every entry its own name and scores that fall by 7 a row. The first list
                // begins with "Igrac1a=90"; the last row of the third is "Igrac3j=29", from 90 -
                // 63 + 2. A text on the wrong tab or row therefore cannot pass unnoticed.
                list.push_back("Igrac" + std::to_string(i + 1) + char('a' + row) + "=" +
                               std::to_string(90 - 7 * row + static_cast<int>(i)));
                bytes += QByteArray::fromStdString(list.back()) + "\r\n";
            }
            // Starts from a default table so that flags changed by an earlier test, such as
            // writable, go back to their defaults.
            tables_[i] = zalindo::HighScoreTable{};
            tables_[i].entries = list;
            tables_[i].file =
                dir_.filePath(QString::fromLatin1(zalindo::TableFileNames[i])).toStdString();
            QFile file(QString::fromStdString(tables_[i].file.string()));
            // Truncating matters because the folder is shared by all tests and still holds the
            // files of the previous one.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            lists_[i] = list;
            files_[i] = bytes;
        }
        const QString settings = dir_.filePath(QStringLiteral("zalindo.conf"));
        zalindo::StoreDeletePassword(settings, "opalwinterdue",
                                     {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
        // No shipped file is listed, so the password stored just above is the only one that can
        // unlock a deletion.
        password_ =
            std::make_unique<zalindo::DeletePassword>(zalindo::SettingsLocations{settings, {}});
        script_ = std::make_unique<ModalScript>();
        form_ = std::make_unique<TForm2>(tables_, *password_);
        refills_ = 0;
        // Stands in for the owner of the window, which is asked to refill the labels after a
        // deletion. The box count is taken before the refill, so a test can tell which of the two
        // came first.
        form_->onRefillAll = [this] {
            ++refills_;
            boxesBeforeRefill_ = script_->boxes.size();
            form_->ShowAllTables();
        };
        // Called directly and not through onRefillAll, so refills_ is still 0 when the test
        // begins.
        form_->ShowAllTables(); // the start-up refill
    }

    // The window goes first because its refill callback reads script_.
    void cleanup() {
        form_.reset();
        script_.reset();
    }

    // Positions are relative to the parent named in the row, so controls on different tabs can
    // share the same numbers.
    void controlsStandWhereTheLayoutPutsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry"); // an empty size: sized to its text
        QTest::addColumn<QString>("text");
        QTest::newRow("page control") << "PageControl1"
                                      << "Form2" << QRect(8, 8, 385, 433) << "";
        QTest::newRow("password label") << "Label28"
                                        << "Form2" << QRect(16, 450, 0, 0) << "Lozinka za brisanje";
        QTest::newRow("password box") << "edPass"
                                      << "Form2" << QRect(16, 472, 137, 21) << "password...";
        QTest::newRow("delete all") << "BitBtn5"
                                    << "Form2" << QRect(216, 465, 81, 25) << "Obrisi highscore";
        QTest::newRow("ok") << "BitBtn2"
                            << "Form2" << QRect(304, 465, 89, 25) << "U redu";
        QTest::newRow("Lako delete") << "BitBtn1"
                                     << "tbsLako" << QRect(8, 364, 75, 25) << "Obrisi";
        QTest::newRow("Srednje delete") << "BitBtn3"
                                        << "tbsSrednje" << QRect(8, 364, 75, 25) << "Obrisi";
        QTest::newRow("Tesko delete") << "BitBtn4"
                                      << "tbsTesko" << QRect(8, 364, 75, 25) << "Obrisi";
        // The frames are the three column headings of a tab, and the header labels further down
        // lie inside them.
        QTest::newRow("Lako frame 1") << "Bevel1"
                                      << "tbsLako" << QRect(18, 16, 63, 25) << "";
        QTest::newRow("Srednje frame 2") << "Bevel5"
                                         << "tbsSrednje" << QRect(88, 16, 177, 25) << "";
        QTest::newRow("Tesko frame 3") << "Bevel7"
                                       << "tbsTesko" << QRect(273, 16, 96, 25) << "";
        QTest::newRow("Lako header 2") << "Label2"
                                       << "tbsLako" << QRect(136, 21, 0, 0) << "Ime igrača";
        QTest::newRow("Srednje header 3") << "Label16"
                                          << "tbsSrednje" << QRect(275, 21, 0, 0) << "Broj bodova";
        QTest::newRow("Tesko header 1") << "Label47"
                                        << "tbsTesko" << QRect(21, 21, 0, 0) << "Pozicija";
        QTest::newRow("Lako position 10") << "Label13"
                                          << "tbsLako" << QRect(38, 325, 0, 0) << "10";
        QTest::newRow("Tesko position 1") << "Label50"
                                          << "tbsTesko" << QRect(42, 55, 0, 0) << "1";
        QTest::newRow("Srednje position 9") << "Label25"
                                            << "tbsSrednje" << QRect(42, 295, 0, 0) << "9";
        // The fixture's own data, not layout text: the first entry of the first list is
        // "Igrac1a=90".
        QTest::newRow("first name on Lako") << "lblIme1L"
                                            << "tbsLako" << QRect(95, 60, 0, 0) << "Igrac1a";
        // The tenth row of the third list: 90 - 7 * 9 + 2 = 29.
        QTest::newRow("last score on Tesko") << "lblSkor10T"
                                             << "tbsTesko" << QRect(295, 330, 0, 0) << "29";
    }

    void controlsStandWhereTheLayoutPutsThem() {
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        // The search goes through all levels below the window, so controls on tab pages are found
        // by name as well.
        auto* widget = form_->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        // A width and height of 0 make the rectangle empty. Text widths depend on the font, so for
        // these labels just the position is fixed.
        if (geometry.isEmpty()) {
            QCOMPARE(widget->pos(), geometry.topLeft());
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        // The tab widget fits none of these branches, so the empty text in its row is not compared
        // with anything.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->size(), label->sizeHint()); // sized to its text
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(button->text(), text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            QCOMPARE(edit->text(), text);
        }
    }

    void theWindowIsAFixedToolWindowWithThreeTabs() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("HighScore"));
        QCOMPARE(form_->windowType(), Qt::Tool);
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form_->minimumSize(), QSize(409, 500));
        QCOMPARE(form_->maximumSize(), QSize(409, 500));
        QCOMPARE(form_->windowModality(), Qt::ApplicationModal);
        QCOMPARE(form_->palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(form_->PageControl1->count(), 3);
        QCOMPARE(form_->PageControl1->tabText(0), QStringLiteral("Lako"));
        QCOMPARE(form_->PageControl1->tabText(1), QStringLiteral("Srednje"));
        QCOMPARE(form_->PageControl1->tabText(2), QStringLiteral("Tesko"));
        QCOMPARE(form_->PageControl1->widget(1), form_->tbsSrednje);
        QCOMPARE(form_->PageControl1->currentIndex(), 0);
        QCOMPARE(form_->edPass->echoMode(), QLineEdit::Password);
        // The masking character comes from the style and not from the line edit. It is asked for
        // with this very widget, because a style may answer differently for each one.
        QCOMPARE(form_->edPass->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                   form_->edPass),
                 int('*'));
        QVERIFY(form_->BitBtn2->isDefault());
        QCOMPARE(form_->Label28->palette().color(QPalette::WindowText), QColor(Qt::white));

        // The sixty result labels, named by row and tab, in the order the accessors give them.
        const QString suffixes = QStringLiteral("LST");
        // A label name is its kind, the row counted from one and the letter of the tab: row index
        // 9 on tab 2 gives "lblIme10T" and "lblSkor10T".
        for (int tab = 0; tab < 3; ++tab) {
            for (int row = 0; row < 10; ++row) {
                const QString tail = QString::number(row + 1) + suffixes[tab];
                QCOMPARE(form_->nameLabels(tab)[row]->objectName(), "lblIme" + tail);
                QCOMPARE(form_->scoreLabels(tab)[row]->objectName(), "lblSkor" + tail);
                QCOMPARE(form_->nameLabels(tab)[row]->parentWidget(),
                         form_->PageControl1->widget(tab));
            }
        }
    }

    void showTableCopiesEntriesOneToTen_data() {
        QTest::addColumn<std::vector<std::string>>("list");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("scores");
        const QStringList empty(10, QString());

        // Runs from "P1=99" to "P12=88". The expected columns stop at "P10" and "90", so the two
        // surplus entries must be left out without an error.
        std::vector<std::string> twelve;
        QStringList twelveNames, twelveScores;
        for (int r = 1; r <= 12; ++r) {
            twelve.push_back("P" + std::to_string(r) + "=" + std::to_string(100 - r));
            if (r <= 10) {
                twelveNames << "P" + QString::number(r);
                twelveScores << QString::number(100 - r);
            }
        }
        QTest::newRow("twelve entries: the first ten") << twelve << twelveNames << twelveScores;
        QTest::newRow("empty list: twenty empty labels")
            << std::vector<std::string>() << empty << empty;

        // Rows beyond the end of a list must be blanked, not skipped. The labels hold the
        // fixture's texts at this point, so a skipped row would still show an old name.
        QStringList shortNames = empty, shortScores = empty;
        shortNames[0] = "A", shortNames[1] = "B", shortNames[2] = "C";
        shortScores[0] = "3", shortScores[1] = "2", shortScores[2] = "1";
        QTest::newRow("three entries: the rest empty")
            << std::vector<std::string>{"A=3", "B=2", "C=1"} << shortNames << shortScores;

        QStringList oddNames = empty, oddScores = empty;
        // An entry is split at its first equals sign: "Ana=5=3" gives the name "Ana" and the score
        // "5=3". Without an equals sign the name is empty and the whole text goes to the score
        // column, as "noequals" does. Scores are not read as numbers, so "007" and "12abc" stay as
        // they are.
        oddNames = QStringList{"Ana", "", "", "", "<b>x</b>", "\u0161ime", "", "", "", ""};
        oddScores = QStringList{"5=3", "12", "noequals", "007", "1", "12abc", "", "", "", ""};
        // The byte 0x9A must appear as U+0161, so names are decoded from a single-byte code page
        // and not as UTF-8. The escape ends where it should because "i" is not a hexadecimal
        // digit.
        QTest::newRow("texts copied unchanged")
            << std::vector<std::string>{"Ana=5=3", "=12",        "noequals",
                                        "=007",    "<b>x</b>=1", "\x9Aime=12abc"}
            << oddNames << oddScores;
    }

    void showTableCopiesEntriesOneToTen() {
        QFETCH(std::vector<std::string>, list);
        QFETCH(QStringList, names);
        QFETCH(QStringList, scores);
        // Refills the middle tab alone, from a list that is not one of the window's own, so the
        // outer tabs can show whether anything spills over.
        ShowTable(form_->nameLabels(1), form_->scoreLabels(1), list);
        QCOMPARE(Texts(form_->nameLabels(1)), names);
        QCOMPARE(Texts(form_->scoreLabels(1)), scores);
        for (QLabel* label : form_->nameLabels(1)) {
            QCOMPARE(label->textFormat(), Qt::PlainText); // a name is never read as markup
            // The label must be sized again after its text changes, or a longer name would be cut
            // at the old width.
            QCOMPARE(label->size(), label->sizeHint());
        }
        // The other tabs keep what they showed.
        QCOMPARE(Texts(form_->nameLabels(0))[0], QStringLiteral("Igrac1a"));
        // The first score of the third list: 90 - 0 + 2.
        QCOMPARE(Texts(form_->scoreLabels(2))[0], QStringLiteral("92"));
    }

    void aWrongPasswordChangesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        const QStringList wrong = {
            QStringLiteral("password..."), QString(), QStringLiteral("OPALWINTERDUE"),
            QStringLiteral("opalwinterdue "), QStringLiteral(" opalwinterdue")};
        // One button that deletes a single list and the one that deletes all of them, each with
        // five wrong texts, make ten rows. The first wrong text is what the box holds when the
        // window opens.
        for (const QString& button : {QStringLiteral("BitBtn3"), QStringLiteral("BitBtn5")}) {
            for (const QString& typed : wrong) {
                QTest::addRow("%s, \"%s\"", qPrintable(button), qPrintable(typed))
                    << typed << button;
            }
        }
    }

    void aWrongPasswordChangesNothing() {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        Show();
        // BitBtn3 sits on the middle page, so that page has to be in front before the button can
        // be clicked.
        form_->PageControl1->setCurrentIndex(1);
        form_->edPass->setText(typed);
        const QStringList shown = Shown(0) + Shown(1) + Shown(2);

        QTest::mouseClick(form_->findChild<QPushButton*>(button), Qt::LeftButton);

        VerifyBoxes({{QStringLiteral("Error"), WrongPassword, QMessageBox::Critical}});
        VerifyUntouched({0, 1, 2});
        // Lists and files were compared just before; this covers the labels, which could change on
        // their own.
        QCOMPARE(Shown(0) + Shown(1) + Shown(2), shown);
        QCOMPARE(refills_, 0);
        QVERIFY(form_->isVisible());
        // A wrong text stays in the box, so the user can correct it instead of typing it anew.
        QCOMPARE(form_->edPass->text(), typed);
    }

    // Follows one deletion through the list, its file, the refill and the message, then deletes a
    // second list with the password still in place.
    void theRightPasswordDeletesOnlyTheTabsList() {
        Show();
        form_->PageControl1->setCurrentIndex(1);
        form_->edPass->setText(QStringLiteral("opalwinterdue"));

        QTest::mouseClick(form_->BitBtn3, Qt::LeftButton);

        VerifyBoxes({{QStringLiteral("Information"), Deleted, QMessageBox::Information}});
        QCOMPARE(tables_[1].entries, ClearedList);
        QCOMPARE(ReadBytes(tables_[1].file), ClearedFile);
        // The tabs on either side prove that the button acts on its own list only.
        VerifyUntouched({0, 2});
        QCOMPARE(refills_, 1);
        QCOMPARE(boxesBeforeRefill_, std::size_t{0}); // the labels are refilled before the box
        QCOMPARE(Texts(form_->nameLabels(1)), QStringList(10, QStringLiteral("...")));
        QCOMPARE(Texts(form_->scoreLabels(1)), QStringList(10, QStringLiteral("0")));
        QVERIFY(form_->isVisible());
        QCOMPARE(form_->edPass->text(), QStringLiteral("opalwinterdue"));

        // The password is still in the box: another tab's list goes without retyping it.
        form_->PageControl1->setCurrentIndex(2);
        QTest::mouseClick(form_->BitBtn4, Qt::LeftButton);
        QCOMPARE(script_->boxes.size(), std::size_t{2});
        QCOMPARE(ReadBytes(tables_[2].file), ClearedFile);
        VerifyUntouched({0});
        // Each deletion of a single list asks for exactly one refill.
        QCOMPARE(refills_, 2);
    }

    // Runs the window modally because closing is part of the result: the button has to end exec()
    // by itself.
    void deletingAllListsClosesTheWindowWithoutRefilling() {
        form_->edPass->setText(QStringLiteral("opalwinterdue"));
        const QStringList shown = Shown(0) + Shown(1) + Shown(2);
        bool stillOpenAfterClick = true;
        // The step runs while exec() below is blocking. Capturing local variables by reference is
        // sound here because exec() returns before they go out of scope.
        script_->onNextDialog([&](QDialog* dialog) {
            QTest::mouseClick(form_->BitBtn5, Qt::LeftButton);
            stillOpenAfterClick = dialog->isVisible();
        });

        form_->exec();

        // Visibility was read right after the click, so the button itself closed the window and
        // not some later event.
        QVERIFY(!stillOpenAfterClick);
        VerifyBoxes({{QStringLiteral("Information"), Deleted, QMessageBox::Information}});
        // All three lists go, whichever tab was in front.
        for (const zalindo::HighScoreTable& table : tables_) {
            QCOMPARE(table.entries, ClearedList);
            QCOMPARE(ReadBytes(table.file), ClearedFile);
        }
        // Unlike the buttons on the tabs, this one leaves the labels alone. The window closes, and
        // the old texts remain in it until something refills them.
        QCOMPARE(refills_, 0);
        QCOMPARE(Shown(0) + Shown(1) + Shown(2), shown); // stale until the next refill
        QCOMPARE(form_->edPass->text(), QStringLiteral("opalwinterdue"));
    }

    void aFailedSaveEndsTheDeletion_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Obrisi on Srednje") << QStringLiteral("BitBtn3");
        QTest::newRow("Obrisi highscore") << QStringLiteral("BitBtn5");
    }

    // A deletion resets a list in memory first and saves it afterwards. When saving fails,
    // everything after that point is dropped: the refill, the success box and the lists still to
    // come.
    void aFailedSaveEndsTheDeletion() {
        QFETCH(QString, button);
        // The medium list's folder is gone, so its file cannot be created.
        tables_[1].file = dir_.filePath(QStringLiteral("gone/HighScoreSrednje.ini")).toStdString();
        Show();
        form_->PageControl1->setCurrentIndex(1);
        form_->edPass->setText(QStringLiteral("opalwinterdue"));
        const QStringList shown = Shown(0) + Shown(1) + Shown(2);

        QTest::mouseClick(form_->findChild<QPushButton*>(button), Qt::LeftButton);

        // Only the default error box: no success box follows.
        QCOMPARE(script_->boxes.size(), std::size_t{1});
        QCOMPARE(script_->boxes[0].title, zalindo::ApplicationTitle());
        QCOMPARE(script_->boxes[0].icon, QMessageBox::Critical);
        // Only the beginning and the final full stop are compared, since the rest of the message
        // depends on the path and the system.
        QVERIFY2(script_->boxes[0].text.startsWith(QStringLiteral("Cannot create file")),
                 qPrintable(script_->boxes[0].text));
        QVERIFY(script_->boxes[0].text.endsWith(QLatin1Char('.')));
        QVERIFY(form_->isVisible());
        QCOMPARE(refills_, 0);
        QCOMPARE(Shown(0) + Shown(1) + Shown(2), shown);
        // The labels still show the old entries at this point, so window, memory and disk all
        // differ until the next refill.
        QCOMPARE(tables_[1].entries, ClearedList); // reset in memory only
        if (button == QStringLiteral("BitBtn5")) {
            // The list before the failing one is already reset and written.
            QCOMPARE(tables_[0].entries, ClearedList);
            QCOMPARE(ReadBytes(tables_[0].file), ClearedFile);
        } else {
            VerifyUntouched({0});
        }
        // The last list is untouched for both buttons: one never aims at it, and the other goes
        // through the lists in order and stops at the middle one.
        VerifyUntouched({2});
    }

    void aListUnreadableAtStartUpStaysEmptyAfterADeletion_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Obrisi on Srednje") << QStringLiteral("BitBtn3");
        QTest::newRow("Obrisi highscore") << QStringLiteral("BitBtn5");
    }

    // Clearing such a list would overwrite a file that may still hold good results, so the
    // deletion must refuse it and leave both the empty list and the file alone.
    void aListUnreadableAtStartUpStaysEmptyAfterADeletion() {
        QFETCH(QString, button);
        // The medium list's file could not be read at start-up: the list is empty and out of play.
        tables_[1].entries.clear();
        tables_[1].writable = false;
        // The labels still show the fixture's entries, so they are refilled to match the emptied
        // list before the window opens.
        form_->ShowAllTables();
        Show();
        form_->PageControl1->setCurrentIndex(1);
        form_->edPass->setText(QStringLiteral("opalwinterdue"));

        QTest::mouseClick(form_->findChild<QPushButton*>(button), Qt::LeftButton);

        QCOMPARE(script_->boxes.size(), std::size_t{1});
        QCOMPARE(
            script_->boxes[0].text,
            QStringLiteral("Cannot create file \"%1\". The list could not be read at start-up.")
                .arg(QString::fromStdString(tables_[1].file.string())));
        QVERIFY(tables_[1].entries.empty());
        // The file still has its ten original rows, although the list in memory is empty.
        QCOMPARE(ReadBytes(tables_[1].file), files_[1]);
        // A later result does not bring it back, and the window keeps showing it empty.
        QVERIFY(!zalindo::RecordScore(tables_, 2, 500, "Ana"));
        // RecordScore counts the lists from one, so its 2 means index 1 here. A score of 500 would
        // lead any of the fixture's lists, so only the writable flag can be the reason for the
        // refusal.
        QVERIFY(tables_[1].entries.empty());
        form_->ShowAllTables();
        // Ten names and ten scores, all blank.
        QCOMPARE(Shown(1), QStringList(20, QString()));
    }

    void aHugeNameShowsCutAndStaysWholeInTheList() {
        // A name of a million bytes, as only an edited file holds: the labels take a short
        // beginning of it (laying out all of it held the window up for seconds), the list keeps it.
        const std::string huge(1'000'000, 'W');
        // Both halves are long, so the name and the score are each tested for being cut.
        tables_[0].entries[0] = huge + "=" + huge;
        const zalindo::ScoreList before = tables_[0].entries;
        form_->ShowAllTables();
        // Eighty characters and one ellipsis, which makes 81 characters on the label.
        const QString shown = QString(80, QLatin1Char('W')) + QChar(0x2026);
        QCOMPARE(form_->nameLabels(0)[0]->text(), shown);
        QCOMPARE(form_->scoreLabels(0)[0]->text(), shown);
        QCOMPARE(form_->nameLabels(0)[1]->text(), QStringLiteral("Igrac1b"));
        // Cutting is a matter of display only. If it reached the list, the next save would shorten
        // the entry in the file.
        QCOMPARE(tables_[0].entries, before);
        // Eighty characters are shown whole.
        tables_[0].entries[0] = std::string(80, 'x') + "=1";
        // Exactly at the limit no ellipsis is added; cutting starts with the 81st character.
        form_->ShowAllTables();
        QCOMPARE(form_->nameLabels(0)[0]->text(), QString(80, QLatin1Char('x')));
    }

    void theAnnouncementOpensOnItsTabAndRefillsOnlyIt() {
        // The game entered results into every list since the last refill; only the announced
        // one shows.
        for (zalindo::HighScoreTable& table : tables_)
            table.entries[0] = "Novi=999";
        // Taken after the entries changed but before any refill, so these are the old texts. They
        // must still be there after the announcement.
        const QStringList lako = Shown(0);
        const QStringList srednje = Shown(1);
        int tabWhenOpen = -1;
        // Announce opens the window modally and does not return until it closes, so the step that
        // presses the button has to be in place beforehand.
        script_->onNextDialog([&](QDialog*) {
            tabWhenOpen = form_->PageControl1->currentIndex();
            QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
        });

        form_->Announce(3);

        VerifyBoxes({{QStringLiteral("Information"), Congratulation, QMessageBox::Information}});
        // Announce counts the lists from one while tabs count from zero, so list 3 opens tab 2.
        QCOMPARE(tabWhenOpen, 2);
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->nameLabels(2)[0]->text(), QStringLiteral("Novi"));
        QCOMPARE(form_->scoreLabels(2)[0]->text(), QStringLiteral("999"));
        QCOMPARE(Shown(0), lako);
        QCOMPARE(Shown(1), srednje);
        // The announcement fills its own tab directly and does not go through onRefillAll, which
        // would have refreshed the other tabs too.
        QCOMPARE(refills_, 0);

        // The window opens next on the tab it was closed on.
        int tabWhenReopened = -1;
        // A prepared step serves one dialog only, so the second showing needs a new one.
        script_->onNextDialog([&](QDialog*) {
            tabWhenReopened = form_->PageControl1->currentIndex();
            form_->close(); // the close box
        });
        form_->exec();
        QCOMPARE(tabWhenReopened, 2);
    }

    // A second exec() on the open window must not happen. The announcement has to show its
    // message, switch the tab, refill it and return at once, leaving the first exec() in charge.
    void anAnnouncementWhileTheWindowIsOpenLeavesItOpen() {
        tables_[1].entries[0] = "Novi=999";
        // Showing the open window modally again is refused by Qt with only a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Recursive call")));
        // Both flags start out false, so the test also fails if the step never runs or if Announce
        // does not come back.
        bool announcementReturned = false;
        bool openAfterAnnouncement = false;
        script_->onNextDialog([&](QDialog* dialog) {
            // A game that was running behind the window ends now.
            form_->Announce(2);
            announcementReturned = true;
            openAfterAnnouncement = dialog->isVisible();
            // Without this click the outer exec() would never end.
            QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
        });

        form_->exec();

        QVERIFY(announcementReturned);
        QVERIFY(openAfterAnnouncement);
        VerifyBoxes({{QStringLiteral("Information"), Congratulation, QMessageBox::Information}});
        // The announcement moved the open window from the first tab to that of list 2.
        QCOMPARE(form_->PageControl1->currentIndex(), 1);
        QCOMPARE(form_->nameLabels(1)[0]->text(), QStringLiteral("Novi"));
    }

    // The right password is in the box throughout, so a key that reached a delete button by
    // mistake would really delete something and show up in the checks.
    void enterPressesTheFocusedButtonOrOk() {
        Show();
        form_->edPass->setText(QStringLiteral("opalwinterdue"));

        // On a button, Enter presses that button.
        form_->PageControl1->setCurrentIndex(1);
        // The button needs the focus, because a key press elsewhere goes to the default button,
        // which is "U redu".
        form_->BitBtn3->setFocus();
        QTest::keyClick(form_->BitBtn3, Qt::Key_Return);
        QCOMPARE(script_->boxes.size(), std::size_t{1});
        QCOMPARE(ReadBytes(tables_[1].file), ClearedFile);
        QVERIFY(form_->isVisible());

        // Escape does nothing: the window has no cancel button.
        form_->edPass->setFocus();
        // A QDialog closes on Escape unless it overrides this, so the window has to suppress the
        // key itself.
        QTest::keyClick(form_->edPass, Qt::Key_Escape);
        QVERIFY(form_->isVisible());

        // In the password box Enter presses "U redu": the window closes, nothing is deleted.
        QTest::keyClick(form_->edPass, Qt::Key_Return);
        QVERIFY(!form_->isVisible());
        // Still the one box from the first deletion, so Enter did not set off a second one.
        QCOMPARE(script_->boxes.size(), std::size_t{1});
        // The middle list is left out because the first key press cleared it.
        VerifyUntouched({0, 2});
        QCOMPARE(form_->edPass->text(), QStringLiteral("opalwinterdue"));
    }

    // Made here without the main window, the window still draws its texts in the layout's face
    // (mapped to an installed one of close width) and with the same hinting.
    void theWindowHasTheLayoutFontWithoutTheMainWindow() {
        // The first substitute is the one Qt tries first when the named face is not installed.
        // Case is ignored, since font family names do not depend on it.
        const QStringList substitutes = QFont::substitutes(QStringLiteral("MS Sans Serif"));
        QVERIFY2(substitutes.value(0).compare(QStringLiteral("Liberation Sans"),
                                              Qt::CaseInsensitive) == 0,
                 qPrintable(substitutes.join(QStringLiteral(", "))));
        // The window's own font, a header's, a name's and a position number's.
        for (const QWidget* widget :
             {static_cast<QWidget*>(form_.get()), static_cast<QWidget*>(form_->Label28),
              static_cast<QWidget*>(form_->nameLabels(0)[0]),
              form_->findChild<QWidget*>("Label4")}) {
            QVERIFY(widget);
            // family() returns the name that was asked for and not the substitute used for
            // drawing, so the layout's name is expected even where that face is missing.
            QCOMPARE(widget->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(widget->font().hintingPreference(), QFont::PreferFullHinting);
        }
    }

    // Centring belongs to the first showing only; later showings must respect the place the user
    // chose.
    void theWindowIsCentredOnceThenStaysWhereItWasLeft() {
        const QRect screen = form_->screen()->geometry();
        Show();
        // Within the width of a window frame of the centre.
        QVERIFY((form_->geometry().center() - screen.center()).manhattanLength() <= 6);
        // The shift is 37 + 21 = 58 pixels, far more than the 6 allowed above, so a window centred
        // a second time could not pass for one that stayed.
        const QPoint moved = form_->pos() + QPoint(-37, 21);
        form_->move(moved);
        form_->close();
        Show();
        QCOMPARE(form_->pos(), moved);
    }
};

// Widgets need a full QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestForm2)
#include "test_form2.moc"
