#!/usr/bin/python3
"""The game as a screen reader reaches it: a client of AT-SPI (the Linux accessibility API, the
one Orca reads) on the accessibility bus of the test's own session, with the game already
running on it. Reads the main window's controls against a table of what each must be, chooses a
difficulty and starts a game with AT-SPI actions alone, hears the time change, reads a row of a
list in the high-score window, and ends the game with its exit button. Prints a line "ok: ..." or
"FAIL: ..." per check; the exit status is 1 when any failed.

Usage: screen_reader.py LIST_ROW...  (the first entry of the easy list, as written for the game:
place, name and score)
"""

import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# libatspi marks an action's name by index as deprecated (for its localized one), which is the
# name a script means.
warnings.filterwarnings("ignore", category=DeprecationWarning)

failed = False


def check(what, ok):
    global failed
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    failed = failed or not ok
    return ok


def wait_for(condition, seconds=20):
    """Polls `condition` until it gives something true (returned) or the time is up (None),
    letting the events of the accessibility bus arrive meanwhile."""
    deadline = time.monotonic() + seconds
    while True:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            found = condition()
        except GLib.Error:
            found = None  # an object that went away while it was read
        if found:
            return found
        if time.monotonic() > deadline:
            return None
        time.sleep(0.05)


def descendants(root):
    yield root
    for i in range(root.get_child_count()):
        child = root.get_child_at_index(i)
        if child is not None:
            yield from descendants(child)


def labelled_by(obj):
    """The name of the label a screen reader says before the control, if one is tied to it."""
    for relation in obj.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            return relation.get_target(0).get_name()
    return None


def heard(obj):
    """What a screen reader calls a control: the label tied to it, or else its own name; a
    label is heard by its own text."""
    if obj.get_role() == Atspi.Role.LABEL:
        return obj.get_name()
    return labelled_by(obj) or obj.get_name()


def actions(obj):
    return [obj.get_action_name(i) for i in range(obj.get_n_actions())]


def has_state(obj, state):
    return obj.get_state_set().contains(state)


def value(obj):
    """What a control holds, as a screen reader reads it after the control's caption: a combo
    box's selected entry (on Linux its name), a text's text, whether a radio button is checked."""
    role = obj.get_role()
    if role == Atspi.Role.COMBO_BOX:
        return obj.get_name()
    if role in (Atspi.Role.TEXT, Atspi.Role.PASSWORD_TEXT):
        return obj.get_text(0, -1)
    if role == Atspi.Role.RADIO_BUTTON:
        return "checked" if has_state(obj, Atspi.StateType.CHECKED) else "not checked"
    return None


def find(root, role, caption):
    for obj in descendants(root):
        if obj.get_role_name() == role and heard(obj) == caption:
            return obj
    return None


def press(obj):
    return obj.do_action(actions(obj).index("Press"))


def game_window():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is not None and window.get_name() == "Zalindo":
                return app, window
    return None


def showing_window(app, name):
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if (window is not None and window.get_name() == name and
                has_state(window, Atspi.StateType.SHOWING)):
            return window
    return None


# What each control of the main window must be: role, what a screen reader calls it (its label,
# or else its name), what it holds (None: nothing to read) and the actions it must offer (None:
# whatever Qt gives a control of its kind; empty: none).
CONTROLS = [
    ("push button", "Pokreni", None, ["Press"]),
    ("push button", "Restart", None, ["Press"]),
    ("push button", "Highscore", None, ["Press"]),
    ("push button", "Autor", None, ["Press"]),
    ("push button", "Izlaz", None, ["Press"]),
    ("push button", "Sakrij opcije", None, ["Press"]),
    # A colour box keeps its colour, which Qt gives as its name on Linux; its caption is the
    # label tied to it.
    ("combo box", "Boja pozadine arene", "White", None),
    ("combo box", "Boja unutrasnjosti loptice", "Black", None),
    ("combo box", "Boja okvira loptice", "Red", None),
    ("combo box", "Boja okvira arene", "Black", None),
    ("text", "Ime igraca", "Nepoznati", None),
    # The difficulty squares, out of the tab order, chosen by their action.
    ("radio button", "Lako", "checked", ["Press"]),
    ("radio button", "Srednje", "not checked", ["Press"]),
    ("radio button", "Tesko", "not checked", ["Press"]),
    # The numbers with their captions (also tied to them as their labels).
    ("label", "Trenutni poeni: 0", None, []),
    ("label", "Trenutno vreme: 30", None, []),
]


def main():
    expected_row = sys.argv[1:4]
    found = wait_for(game_window, 60)
    if not check("the game is on the accessibility bus with its window \"Zalindo\"", found):
        return 1
    app, window = found

    # --- The table of controls.
    for role, caption, held, needed in CONTROLS:
        obj = find(window, role, caption)
        if not check(f"{role} \"{caption}\" is there", obj is not None):
            continue
        if held is not None:
            check(f"{role} \"{caption}\" holds \"{held}\" ({value(obj)!r})", value(obj) == held)
        offered = actions(obj)
        if needed is not None:
            check(f"{role} \"{caption}\" offers {needed or 'no action'} ({offered})",
                  all(a in offered for a in needed) if needed else not offered)
        if role == "radio button":
            check(f"{role} \"{caption}\" stays out of the tab order",
                  not has_state(obj, Atspi.StateType.FOCUSABLE))

    # --- A difficulty chosen by its action, as a click chooses it.
    hard = find(window, "radio button", "Tesko")
    easy = find(window, "radio button", "Lako")
    if hard and easy:
        press(hard)
        check("pressing \"Tesko\" writes \"Tezina igre: Tesko\"",
              wait_for(lambda: find(window, "label", "Tezina igre: Tesko")))
        check("\"Tesko\" is checked and \"Lako\" no longer",
              wait_for(lambda: value(hard) == "checked" and value(easy) == "not checked"))

    # --- A game started by its button's action; the time is heard as it changes.
    heard_names = []
    listener = Atspi.EventListener.new(lambda event: heard_names.append(event.source.get_name()))
    listener.register("object:property-change:accessible-name")
    start = find(window, "push button", "Pokreni")
    if start:
        press(start)
        check("pressing \"Pokreni\" starts the game (the button reads \"Zaustavi\")",
              wait_for(lambda: start.get_name() == "Zaustavi"))
        check("the time is heard with its caption as it changes (\"Trenutno vreme: 29\")",
              wait_for(lambda: "Trenutno vreme: 29" in heard_names))
        check("... and read so on the label",
              wait_for(lambda: find(window, "label", "Trenutno vreme: 29")))
        press(start)
        check("pressing it again pauses the game (\"Nastavi\")",
              wait_for(lambda: start.get_name() == "Nastavi"))
        if easy:
            press(easy)
            wait_for(lambda: False, 0.5)
            check("during a game the difficulty stays (\"Tezina igre: Tesko\")",
                  find(window, "label", "Tezina igre: Tesko") is not None and
                  value(hard) == "checked")
        restart = find(window, "push button", "Restart")
        if restart:
            press(restart)
            check("\"Restart\" ends it: \"Pokreni\" and \"Trenutno vreme: 30\" again",
                  wait_for(lambda: start.get_name() == "Pokreni" and
                           find(window, "label", "Trenutno vreme: 30")))
    listener.deregister("object:property-change:accessible-name")

    # --- A row of a list in the high-score window.
    high_scores = find(window, "push button", "Highscore")
    if high_scores:
        press(high_scores)
        dialog = wait_for(lambda: showing_window(app, "HighScore"))
        if check("pressing \"Highscore\" opens the window \"HighScore\"", dialog):
            table = wait_for(lambda: next((o for o in descendants(dialog)
                                           if o.get_role_name() == "table" and
                                           o.get_name() == "Lako"), None))
            if check("the list \"Lako\" is a table", table):
                check(f"of 10 rows and 3 columns ({table.get_n_rows()} x {table.get_n_columns()})",
                      (table.get_n_rows(), table.get_n_columns()) == (10, 3))
                headers = [table.get_column_header(c).get_name() for c in range(3)]
                check(f"its columns are \"Pozicija\", \"Ime igrača\", \"Broj bodova\" ({headers})",
                      headers == ["Pozicija", "Ime igrača", "Broj bodova"])
                cells = [table.get_accessible_at(0, c) for c in range(3)]
                row = [cell.get_name() for cell in cells]
                check(f"its first row reads {expected_row} ({row})", row == expected_row)
                rows = [table.get_row_at_index(cell.get_index_in_parent()) for cell in cells]
                check(f"each cell of it knows its row ({rows})", rows == [0, 0, 0])
            password = find(dialog, "password text", "Lozinka za brisanje")
            check("the password box is named \"Lozinka za brisanje\"", password is not None)
            ok = find(dialog, "push button", "U redu")
            if ok:
                press(ok)
                check("\"U redu\" closes it",
                      wait_for(lambda: showing_window(app, "HighScore") is None))

    # --- The exit button ends the game (its exit code is the shell's to check).
    exit_button = find(window, "push button", "Izlaz")
    if exit_button:
        try:
            press(exit_button)
        except GLib.Error:
            pass  # the game may end before it answers
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
