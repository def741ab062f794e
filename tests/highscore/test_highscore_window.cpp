// The high-score window: its layout, the label refill, deletion behind the password and the
// announcement of a new entry. The window is reached only by its controls' names and driven
// through real Qt events; every box and modal showing is driven by ModalScript.

#include "support/Controls.h"
#include "support/ModalScript.h"

#include "files/AppError.h"
#include "highscore/DeletePassword.h"
#include "highscore/HighScoreWindow.h"
#include "highscore/HighScores.h"
#include "widgets/ErrorBox.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <sodium.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using testsupport::Find;
using testsupport::ModalScript;
using zalindo::HighScoreWindow;

namespace {

const QString WrongPassword =
    QStringLiteral("Lozinka koju ste uneli je pogresna! Vise srece drugi put!");
const QString Deleted = QStringLiteral("HighScore je uspesno obrisan!");
const QString Congratulation = QStringLiteral("Čestitamo! Dospeli ste na highscore listu!");
const QString Password = QStringLiteral("opalwinterdue");

const std::vector<zalindo::ListDescription> GameLists = {{"Lako", "HighScoreLako.ini"},
                                                         {"Srednje", "HighScoreSrednje.ini"},
                                                         {"Tesko", "HighScoreTesko.ini"}};

QByteArray ReadBytes(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

using Entries = std::vector<zalindo::ScoreEntry>;

const Entries ClearedList(10, {"...", "0"});
const QByteArray ClearedFile = QByteArray("...=0\r\n").repeated(10);

/// A list file of these lines.
QByteArray FileOf(const std::vector<std::string>& lines) {
    QByteArray bytes;
    for (const std::string& line : lines)
        bytes += QByteArray::fromStdString(line) + "\r\n";
    return bytes;
}

/// A list file of these entries (ASCII: the same text in the file's bytes).
QByteArray FileOf(const Entries& entries) {
    QByteArray bytes;
    for (const zalindo::ScoreEntry& entry : entries)
        bytes += QByteArray::fromStdString(entry.name + "=" + entry.score) + "\r\n";
    return bytes;
}

} // namespace

class TestHighScoreWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::array<Entries, 3> m_lists;
    std::array<QByteArray, 3> m_files;
    std::vector<std::string> m_loadErrors;
    std::unique_ptr<zalindo::DeletePassword> m_password;
    std::unique_ptr<ModalScript> m_script;
    std::unique_ptr<zalindo::HighScores> m_scores;
    std::unique_ptr<HighScoreWindow> m_form;

    std::filesystem::path File(int list) const {
        return std::filesystem::path(m_dir->path().toStdString()) / GameLists.at(list).file;
    }

    void WriteFile(int list, const QByteArray& bytes) {
        QFile file(QString::fromStdString(File(list).string()));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    /// The game's start-up: the lists are loaded from the files, then the window is made.
    void Start() {
        m_form.reset();
        m_scores = std::make_unique<zalindo::HighScores>(GameLists);
        m_loadErrors.clear();
        m_scores->load(m_dir->path().toStdString(),
                       [this](const std::string& message) { m_loadErrors.push_back(message); });
        m_form = std::make_unique<HighScoreWindow>(*m_scores, *m_password);
    }

    QTabWidget* Tabs() const {
        return Find<QTabWidget>(m_form.get(), QStringLiteral("PageControl1"));
    }
    QLineEdit* PasswordBox() const {
        return Find<QLineEdit>(m_form.get(), QStringLiteral("edPass"));
    }
    QPushButton* Button(const QString& name) const { return Find<QPushButton>(m_form.get(), name); }

    /// The label of `row` (0 to 9) in the name or score column of `tab`: lblIme1L …
    QLabel* EntryLabel(const char* column, int tab, int row) const {
        return Find<QLabel>(m_form.get(), QStringLiteral("%1%2%3")
                                              .arg(QLatin1String(column))
                                              .arg(row + 1)
                                              .arg(QStringLiteral("LST")[tab]));
    }
    QLabel* NameLabel(int tab, int row) const { return EntryLabel("lblIme", tab, row); }
    QLabel* ScoreLabel(int tab, int row) const { return EntryLabel("lblSkor", tab, row); }

    /// Names and scores shown on a tab, names first.
    QStringList Shown(int tab) const {
        QStringList names, scores;
        for (int row = 0; row < 10; ++row) {
            names << NameLabel(tab, row)->text();
            scores << ScoreLabel(tab, row)->text();
        }
        return names + scores;
    }
    QStringList ShownOnAllTabs() const { return Shown(0) + Shown(1) + Shown(2); }

    void Show() {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    /// A click on the tab's caption.
    void SelectTab(int tab) {
        QTabBar* bar = Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCOMPARE(Tabs()->currentIndex(), tab);
    }

    void TypePassword(const QString& text) {
        PasswordBox()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(PasswordBox(), Qt::Key_Delete);
        else
            QTest::keyClicks(PasswordBox(), text);
        QCOMPARE(PasswordBox()->text(), text);
    }

    /// Lists and files of the tabs in `tabs` are exactly as the fixture made them.
    void VerifyUntouched(std::initializer_list<int> tabs) {
        for (int tab : tabs) {
            const auto i = static_cast<std::size_t>(tab);
            QCOMPARE(m_scores->entries(tab), m_lists[i]);
            QCOMPARE(ReadBytes(File(tab)), m_files[i]);
        }
    }

    void VerifyBoxes(const std::vector<ModalScript::Box>& expected) {
        QCOMPARE(m_script->boxes.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(m_script->boxes[i].title, expected[i].title);
            QCOMPARE(m_script->boxes[i].text, expected[i].text);
            QCOMPARE(m_script->boxes[i].icon, expected[i].icon);
        }
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (std::size_t i = 0; i < m_lists.size(); ++i) {
            Entries list;
            for (int row = 0; row < 10; ++row)
                list.push_back({"Igrac" + std::to_string(i + 1) + char('a' + row),
                                std::to_string(90 - 7 * row + static_cast<int>(i))});
            m_lists[i] = list;
            m_files[i] = FileOf(list);
            WriteFile(static_cast<int>(i), m_files[i]);
        }
        const QString settings = m_dir->filePath(QStringLiteral("zalindo.conf"));
        zalindo::StoreDeletePassword(settings, Password.toStdString(),
                                     {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
        m_password =
            std::make_unique<zalindo::DeletePassword>(zalindo::SettingsLocations{settings, {}});
        m_script = std::make_unique<ModalScript>();
        Start();
        QVERIFY(m_loadErrors.empty());
    }

    void cleanup() {
        m_form.reset();
        m_scores.reset();
        m_script.reset();
        m_dir.reset();
    }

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
        // Wider than the layout's 81 pixels (216, 465), which cut its caption off.
        QTest::newRow("delete all") << "BitBtn5"
                                    << "Form2" << QRect(202, 465, 95, 25) << "Obrisi highscore";
        QTest::newRow("ok") << "BitBtn2"
                            << "Form2" << QRect(304, 465, 89, 25) << "U redu";
        QTest::newRow("Lako delete") << "BitBtn1"
                                     << "tbsLako" << QRect(8, 364, 75, 25) << "Obrisi";
        QTest::newRow("Srednje delete") << "BitBtn3"
                                        << "tbsSrednje" << QRect(8, 364, 75, 25) << "Obrisi";
        QTest::newRow("Tesko delete") << "BitBtn4"
                                      << "tbsTesko" << QRect(8, 364, 75, 25) << "Obrisi";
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
        QTest::newRow("first name on Lako") << "lblIme1L"
                                            << "tbsLako" << QRect(95, 60, 0, 0) << "Igrac1a";
        QTest::newRow("last score on Tesko") << "lblSkor10T"
                                             << "tbsTesko" << QRect(295, 330, 0, 0) << "29";
    }

    void controlsStandWhereTheLayoutPutsThem() {
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        auto* widget = Find<QWidget>(m_form.get(), name);
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        if (geometry.isEmpty()) {
            QCOMPARE(widget->pos(), geometry.topLeft());
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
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
        QCOMPARE(m_form->objectName(), QStringLiteral("Form2"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("HighScore"));
        QCOMPARE(m_form->windowType(), Qt::Tool);
        QCOMPARE(m_form->minimumSize(), QSize(409, 500));
        QCOMPARE(m_form->maximumSize(), QSize(409, 500));
        QCOMPARE(m_form->windowModality(), Qt::ApplicationModal);
        QCOMPARE(m_form->palette().color(QPalette::Window), QColor(192, 192, 192));
        QTabWidget* tabs = Tabs();
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Lako"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Srednje"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Tesko"));
        QCOMPARE(tabs->widget(1), Find<QWidget>(m_form.get(), QStringLiteral("tbsSrednje")));
        QCOMPARE(tabs->currentIndex(), 0);
        QLineEdit* password = PasswordBox();
        QVERIFY(password);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(
            password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password),
            int('*'));
        QVERIFY(Button(QStringLiteral("BitBtn2"))->isDefault());
        QCOMPARE(Find<QLabel>(m_form.get(), QStringLiteral("Label28"))
                     ->palette()
                     .color(QPalette::WindowText),
                 QColor(Qt::white));

        // The sixty result labels, named by row and tab, each on its tab.
        for (int tab = 0; tab < 3; ++tab) {
            for (int row = 0; row < 10; ++row) {
                QVERIFY(NameLabel(tab, row));
                QVERIFY(ScoreLabel(tab, row));
                QCOMPARE(NameLabel(tab, row)->parentWidget(), tabs->widget(tab));
                QCOMPARE(ScoreLabel(tab, row)->parentWidget(), tabs->widget(tab));
            }
        }
    }

    // A window made over loaded lists shows their entries 1 to 10 as they are.
    void theLabelsShowEntriesOneToTen_data() {
        QTest::addColumn<std::vector<std::string>>("list");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("scores");
        const QStringList empty(10, QString());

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

        QStringList shortNames = empty, shortScores = empty;
        shortNames[0] = "A", shortNames[1] = "B", shortNames[2] = "C";
        shortScores[0] = "3", shortScores[1] = "2", shortScores[2] = "1";
        QTest::newRow("three entries: the rest empty")
            << std::vector<std::string>{"A=3", "B=2", "C=1"} << shortNames << shortScores;

        // In the order loading leaves them (best first), so no text is rewritten.
        QStringList oddNames = empty, oddScores = empty;
        oddNames = QStringList{"", "\u0161ime", "", "Ana", "<b>x</b>", "", "", "", "", ""};
        oddScores = QStringList{"12", "12abc", "007", "5=3", "1", "noequals", "", "", "", ""};
        QTest::newRow("texts copied unchanged")
            << std::vector<std::string>{"=12",     "\x9Aime=12abc", "=007",
                                        "Ana=5=3", "<b>x</b>=1",    "noequals"}
            << oddNames << oddScores;
    }

    void theLabelsShowEntriesOneToTen() {
        QFETCH(std::vector<std::string>, list);
        QFETCH(QStringList, names);
        QFETCH(QStringList, scores);
        WriteFile(1, FileOf(list));
        Start();
        // The list holds every entry, as text.
        const Entries entries = m_scores->entries(1);
        QCOMPARE(entries.size(), list.size());
        for (std::size_t row = 0; row < entries.size() && row < 10; ++row) {
            const auto at = static_cast<qsizetype>(row);
            QCOMPARE(entries[row],
                     (zalindo::ScoreEntry{names[at].toStdString(), scores[at].toStdString()}));
        }
        QCOMPARE(Shown(1), names + scores);
        for (int row = 0; row < 10; ++row) {
            QLabel* label = NameLabel(1, row);
            QCOMPARE(label->textFormat(), Qt::PlainText); // a name is never read as markup
            QCOMPARE(label->size(), label->sizeHint());
        }
        // The other tabs show their own lists.
        QCOMPARE(NameLabel(0, 0)->text(), QStringLiteral("Igrac1a"));
        QCOMPARE(ScoreLabel(2, 0)->text(), QStringLiteral("92"));
    }

    void aWrongPasswordChangesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        const QStringList wrong = {
            QStringLiteral("password..."), QString(), QStringLiteral("OPALWINTERDUE"),
            QStringLiteral("opalwinterdue "), QStringLiteral(" opalwinterdue")};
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
        SelectTab(1);
        TypePassword(typed);
        const QStringList shown = ShownOnAllTabs();

        QTest::mouseClick(Button(button), Qt::LeftButton);

        VerifyBoxes({{QStringLiteral("Error"), WrongPassword, QMessageBox::Critical}});
        VerifyUntouched({0, 1, 2});
        QCOMPARE(ShownOnAllTabs(), shown);
        QVERIFY(m_form->isVisible());
        QCOMPARE(PasswordBox()->text(), typed);
    }

    void theRightPasswordDeletesOnlyTheTabsList() {
        Show();
        SelectTab(1);
        TypePassword(Password);
        QStringList shownAtBox;
        m_script->onBox = [&](QMessageBox*) {
            shownAtBox = Shown(1);
        };

        QTest::mouseClick(Button(QStringLiteral("BitBtn3")), Qt::LeftButton);

        VerifyBoxes({{QStringLiteral("Information"), Deleted, QMessageBox::Information}});
        QCOMPARE(m_scores->entries(1), ClearedList);
        QCOMPARE(ReadBytes(File(1)), ClearedFile);
        VerifyUntouched({0, 2});
        const QStringList cleared =
            QStringList(10, QStringLiteral("...")) + QStringList(10, QStringLiteral("0"));
        QCOMPARE(shownAtBox, cleared); // the labels are refilled before the box
        QCOMPARE(Shown(1), cleared);
        QVERIFY(m_form->isVisible());
        QCOMPARE(PasswordBox()->text(), Password);

        // The password is still in the box: another tab's list goes without retyping it.
        SelectTab(2);
        QTest::mouseClick(Button(QStringLiteral("BitBtn4")), Qt::LeftButton);
        QCOMPARE(m_script->boxes.size(), std::size_t{2});
        QCOMPARE(ReadBytes(File(2)), ClearedFile);
        QCOMPARE(Shown(2), cleared);
        VerifyUntouched({0});
    }

    // The labels are refilled when the window is made, by the high-score command, after a
    // deletion of one list (every tab) and by an announcement (its tab), and nowhere else: a
    // list that changes shows nowhere until then.
    void theLabelsAreRefilledOnlyAtTheirPoints() {
        const QStringList igrac1 = Shown(0);
        const QStringList cleared =
            QStringList(10, QStringLiteral("...")) + QStringList(10, QStringLiteral("0"));
        m_scores->clear(0);
        QCOMPARE(Shown(0), igrac1);

        // A deletion of one list refills every tab.
        Show();
        SelectTab(1);
        TypePassword(Password);
        QTest::mouseClick(Button(QStringLiteral("BitBtn3")), Qt::LeftButton);
        QCOMPARE(Shown(0), cleared);
        QCOMPARE(Shown(1), cleared);
        QCOMPARE(Shown(2).first(), QStringLiteral("Igrac3a"));
        QTest::mouseClick(Button(QStringLiteral("BitBtn2")), Qt::LeftButton);
        QVERIFY(!m_form->isVisible());

        // The high-score command refills every tab before it shows the window.
        m_scores->clear(2);
        QCOMPARE(Shown(2).first(), QStringLiteral("Igrac3a"));
        QStringList shownWhenOpen;
        m_script->onNextDialog([&](QDialog* dialog) {
            shownWhenOpen = Shown(2);
            dialog->accept();
        });
        m_form->showLists();
        QCOMPARE(shownWhenOpen, cleared);
    }

    void deletingAllListsClosesTheWindowWithoutRefilling() {
        TypePassword(Password);
        const QStringList shown = ShownOnAllTabs();
        bool stillOpenAfterClick = true;
        m_script->onNextDialog([&](QDialog* dialog) {
            QTest::mouseClick(Button(QStringLiteral("BitBtn5")), Qt::LeftButton);
            stillOpenAfterClick = dialog->isVisible();
        });

        m_form->exec();

        QVERIFY(!stillOpenAfterClick);
        VerifyBoxes({{QStringLiteral("Information"), Deleted, QMessageBox::Information}});
        for (int list = 0; list < 3; ++list) {
            QCOMPARE(m_scores->entries(list), ClearedList);
            QCOMPARE(ReadBytes(File(list)), ClearedFile);
        }
        QCOMPARE(ShownOnAllTabs(), shown); // stale until the next refill
        QCOMPARE(PasswordBox()->text(), Password);
    }

    void aFailedSaveEndsTheDeletion_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Obrisi on Srednje") << QStringLiteral("BitBtn3");
        QTest::newRow("Obrisi highscore") << QStringLiteral("BitBtn5");
    }

    void aFailedSaveEndsTheDeletion() {
        QFETCH(QString, button);
        // A folder stands where the medium list's lock file goes, so its save is refused.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral(".HighScoreSrednje.ini.lock")));
        Show();
        SelectTab(1);
        TypePassword(Password);
        const QStringList shown = ShownOnAllTabs();

        QTest::mouseClick(Button(button), Qt::LeftButton);

        // Only the default error box: no success box follows.
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QCOMPARE(m_script->boxes[0].title, zalindo::ApplicationTitle());
        QCOMPARE(m_script->boxes[0].icon, QMessageBox::Critical);
        QVERIFY2(m_script->boxes[0].text.startsWith(QStringLiteral("Cannot create file")),
                 qPrintable(m_script->boxes[0].text));
        QVERIFY(m_script->boxes[0].text.endsWith(QLatin1Char('.')));
        QVERIFY(m_form->isVisible());
        QCOMPARE(ShownOnAllTabs(), shown);
        // The failed deletion deleted nothing, in memory either.
        VerifyUntouched({1});
        if (button == QStringLiteral("BitBtn5")) {
            // The list before the failing one is already reset and written.
            QCOMPARE(m_scores->entries(0), ClearedList);
            QCOMPARE(ReadBytes(File(0)), ClearedFile);
        } else {
            VerifyUntouched({0});
        }
        VerifyUntouched({2});
    }

    void aListUnreadableAtStartUpStaysEmptyAfterADeletion_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Obrisi on Srednje") << QStringLiteral("BitBtn3");
        QTest::newRow("Obrisi highscore") << QStringLiteral("BitBtn5");
    }

    void aListUnreadableAtStartUpStaysEmptyAfterADeletion() {
        QFETCH(QString, button);
        // The medium list's file is too large to be read at start-up: the list is empty and out
        // of play.
        const QByteArray tooLarge(zalindo::MaxTableFileBytes + 1, 'a');
        WriteFile(1, tooLarge);
        Start();
        QCOMPARE(m_loadErrors.size(), std::size_t{1});
        QCOMPARE(Shown(1), QStringList(20, QString()));
        Show();
        SelectTab(1);
        TypePassword(Password);

        QTest::mouseClick(Button(button), Qt::LeftButton);

        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QCOMPARE(
            m_script->boxes[0].text,
            QStringLiteral("Cannot create file \"%1\". The list could not be read at start-up.")
                .arg(QDir::toNativeSeparators(QString::fromStdString(File(1).string()))));
        QVERIFY(m_scores->entries(1).empty());
        QCOMPARE(ReadBytes(File(1)), tooLarge);
        // A later result does not bring it back, and the window keeps showing it empty.
        QVERIFY(!m_scores->record(1, 500, "Ana"));
        QVERIFY(m_scores->entries(1).empty());
        QStringList shownWhenOpen;
        m_script->onNextDialog([&](QDialog* dialog) {
            shownWhenOpen = Shown(1);
            dialog->accept();
        });
        m_form->close();
        m_form->showLists();
        QCOMPARE(shownWhenOpen, QStringList(20, QString()));
    }

    void aHugeNameShowsCutAndStaysWholeInTheList() {
        // A name as long as only an edited file holds (as much as a list file may hold): the
        // labels take a short beginning of it (laying out all of it held the window up for
        // seconds), the list keeps it.
        const std::string huge(500'000, 'W');
        const std::vector<std::string> list = {huge + "=" + huge, "Igrac1b=0"};
        WriteFile(0, FileOf(list));
        Start();
        const QString shown = QString(80, QLatin1Char('W')) + QChar(0x2026);
        QCOMPARE(NameLabel(0, 0)->text(), shown);
        QCOMPARE(ScoreLabel(0, 0)->text(), shown);
        QCOMPARE(NameLabel(0, 1)->text(), QStringLiteral("Igrac1b"));
        QCOMPARE(m_scores->entries(0), (Entries{{huge, huge}, {"Igrac1b", "0"}}));
        // Eighty characters are shown whole.
        WriteFile(0, FileOf(std::vector<std::string>{std::string(80, 'x') + "=1"}));
        Start();
        QCOMPARE(NameLabel(0, 0)->text(), QString(80, QLatin1Char('x')));
    }

    void theAnnouncementOpensOnItsTabAndRefillsOnlyIt() {
        // The lists changed since the last refill; only the announced one shows.
        m_scores->clear(0);
        m_scores->clear(1);
        const QStringList lako = Shown(0);
        const QStringList srednje = Shown(1);
        int tabWhenOpen = -1;
        m_script->onNextDialog([&](QDialog*) {
            tabWhenOpen = Tabs()->currentIndex();
            QTest::mouseClick(Button(QStringLiteral("BitBtn2")), Qt::LeftButton);
        });

        // The game records a result that enters the "Tesko" list: the window announces it.
        QVERIFY(m_scores->record(2, 999, "Novi"));

        VerifyBoxes({{QStringLiteral("Information"), Congratulation, QMessageBox::Information}});
        QCOMPARE(tabWhenOpen, 2);
        QVERIFY(!m_form->isVisible());
        QCOMPARE(NameLabel(2, 0)->text(), QStringLiteral("Novi"));
        QCOMPARE(ScoreLabel(2, 0)->text(), QStringLiteral("999"));
        QCOMPARE(Shown(0), lako);
        QCOMPARE(Shown(1), srednje);

        // The window opens next on the tab it was closed on.
        int tabWhenReopened = -1;
        m_script->onNextDialog([&](QDialog* dialog) {
            tabWhenReopened = Tabs()->currentIndex();
            QVERIFY(dialog->windowHandle()->close()); // the close box
        });
        m_form->showLists();
        QCOMPARE(tabWhenReopened, 2);
    }

    // A result that does not enter a list, or whose save fails, is not announced.
    void onlyAnEnteredAndSavedResultIsAnnounced() {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral(".HighScoreLako.ini.lock")));
        QVERIFY_THROWS_EXCEPTION(zalindo::AppError, m_scores->record(0, 500, "Jak"));
        QVERIFY(!m_scores->record(0, 5, "Slab"));
        QVERIFY(m_script->boxes.empty());
        QVERIFY(!m_form->isVisible());
        QCOMPARE(NameLabel(0, 0)->text(), QStringLiteral("Igrac1a"));
    }

    void anAnnouncementWhileTheWindowIsOpenLeavesItOpen() {
        // Showing the open window modally again is refused by Qt with only a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Recursive call")));
        bool announcementReturned = false;
        bool openAfterAnnouncement = false;
        m_script->onNextDialog([&](QDialog* dialog) {
            // A game that was running behind the window ends now.
            QVERIFY(m_scores->record(1, 999, "Novi"));
            announcementReturned = true;
            openAfterAnnouncement = dialog->isVisible();
            QTest::mouseClick(Button(QStringLiteral("BitBtn2")), Qt::LeftButton);
        });

        m_form->showLists();

        QVERIFY(announcementReturned);
        QVERIFY(openAfterAnnouncement);
        VerifyBoxes({{QStringLiteral("Information"), Congratulation, QMessageBox::Information}});
        QCOMPARE(Tabs()->currentIndex(), 1);
        QCOMPARE(NameLabel(1, 0)->text(), QStringLiteral("Novi"));
    }

    void enterPressesTheFocusedButtonOrOk() {
        Show();
        TypePassword(Password);
        QPushButton* deleteSrednje = Button(QStringLiteral("BitBtn3"));

        // On a button, Enter presses that button.
        SelectTab(1);
        deleteSrednje->setFocus();
        QTest::keyClick(deleteSrednje, Qt::Key_Return);
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        QCOMPARE(ReadBytes(File(1)), ClearedFile);
        QVERIFY(m_form->isVisible());

        // Escape does nothing: the window has no cancel button.
        PasswordBox()->setFocus();
        QTest::keyClick(PasswordBox(), Qt::Key_Escape);
        QVERIFY(m_form->isVisible());

        // In the password box Enter presses "U redu": the window closes, nothing is deleted.
        QTest::keyClick(PasswordBox(), Qt::Key_Return);
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_script->boxes.size(), std::size_t{1});
        VerifyUntouched({0, 2});
        QCOMPARE(PasswordBox()->text(), Password);
    }

    // Made here without the main window, the window still draws its texts in the layout's face
    // (mapped to an installed one of close width) and with the same hinting.
    void theWindowHasTheLayoutFontWithoutTheMainWindow() {
        const QStringList substitutes = QFont::substitutes(QStringLiteral("MS Sans Serif"));
        QVERIFY2(substitutes.value(0).compare(QStringLiteral("Liberation Sans"),
                                              Qt::CaseInsensitive) == 0,
                 qPrintable(substitutes.join(QStringLiteral(", "))));
        // The window's own font, a header's, a name's and a position number's.
        for (const QWidget* widget :
             {static_cast<QWidget*>(m_form.get()),
              static_cast<QWidget*>(Find<QLabel>(m_form.get(), QStringLiteral("Label28"))),
              static_cast<QWidget*>(NameLabel(0, 0)),
              static_cast<QWidget*>(Find<QLabel>(m_form.get(), QStringLiteral("Label4")))}) {
            QVERIFY(widget);
            QCOMPARE(widget->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(widget->font().hintingPreference(), QFont::PreferFullHinting);
        }
    }

    void theWindowIsCentredOnceThenStaysWhereItWasLeft() {
        const QRect screen = m_form->screen()->geometry();
        Show();
        // Within the width of a window frame of the centre.
        QVERIFY((m_form->geometry().center() - screen.center()).manhattanLength() <= 6);
        const QPoint moved = m_form->pos() + QPoint(-37, 21);
        m_form->move(moved);
        m_form->close();
        Show();
        QCOMPARE(m_form->pos(), moved);
    }

    // To a screen reader each tab holds one table named by its list, with a column for the place,
    // the name and the score under their headers: an entry reads as one row, not as three loose
    // labels among thirty. The tab's delete button stands beside the table; the password box is
    // named by its caption.
    void eachEntryReadsAsOneRowOfItsListsTable() {
        const QStringList headers = {"Pozicija", "Ime igrača", "Broj bodova"};
        for (int tab = 0; tab < 3; ++tab) {
            QAccessibleInterface* page = QAccessible::queryAccessibleInterface(Tabs()->widget(tab));
            QVERIFY(page);
            QAccessibleInterface* table = page->child(0);
            QVERIFY(table);
            QCOMPARE(table->role(), QAccessible::Table);
            QCOMPARE(table->text(QAccessible::Name), Tabs()->tabText(tab));
            QCOMPARE(page->childCount(), 2);
            QCOMPARE(page->child(1)->text(QAccessible::Name), QStringLiteral("Obrisi"));
            QAccessibleTableInterface* rows = table->tableInterface();
            QVERIFY(rows);
            QCOMPARE(rows->rowCount(), 10);
            QCOMPARE(rows->columnCount(), 3);
            for (int column = 0; column < 3; ++column)
                QCOMPARE(rows->columnDescription(column), headers[column]);
            const Entries& list = m_lists[static_cast<std::size_t>(tab)];
            for (int row = 0; row < 10; ++row) {
                const zalindo::ScoreEntry& entry = list[static_cast<std::size_t>(row)];
                const QStringList expected = {QString::number(row + 1),
                                              QString::fromStdString(entry.name),
                                              QString::fromStdString(entry.score)};
                for (int column = 0; column < 3; ++column) {
                    QAccessibleInterface* cell = rows->cellAt(row, column);
                    QVERIFY(cell);
                    QCOMPARE(cell->text(QAccessible::Name), expected[column]);
                    QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
                }
            }
        }
        // The rows read what the labels show after a refill.
        Show();
        SelectTab(1);
        TypePassword(Password);
        QTest::mouseClick(Button(QStringLiteral("BitBtn3")), Qt::LeftButton);
        VerifyBoxes({{QStringLiteral("Information"), Deleted, QMessageBox::Information}});
        QAccessibleTableInterface* middle =
            QAccessible::queryAccessibleInterface(Tabs()->widget(1))->child(0)->tableInterface();
        QCOMPARE(middle->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("..."));
        QCOMPARE(middle->cellAt(9, 2)->text(QAccessible::Name), QStringLiteral("0"));

        QAccessibleInterface* password = QAccessible::queryAccessibleInterface(PasswordBox());
        QCOMPARE(password->text(QAccessible::Name), QStringLiteral("Lozinka za brisanje"));
        QVERIFY(password->state().passwordEdit);
    }
};

QTEST_MAIN(TestHighScoreWindow)
#include "test_highscore_window.moc"
