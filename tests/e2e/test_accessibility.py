"""A screen reader's way in: the controls worked through their actions on
the accessibility bus (Toggle, Press), which reach a widget without a click
and even while a message box is open."""

import os
import threading
import time

import driver
import texts

SAVED = texts.Saved
SJIS_NOTICE = texts.ShiftJisHasNoMark
NO_BOM = texts.FileHasNoMark


fixture = driver.fixture


class AccessibilityTest(driver.E2ETest):
    def act(self, control, action):
        """Does the action as a screen reader does, without waiting: an action
        that opens a box answers only when the box closes."""
        names = [control.get_action_name(i) for i in range(control.get_n_actions())]
        self.assertIn(action, names)
        worker = threading.Thread(target=control.do_action, args=(names.index(action),), daemon=True)
        worker.start()
        return worker

    def test_toggling_utf8_reaches_the_saves(self):
        source = os.path.join(self.folder(), "u.csv")
        with open(source, "wb") as f:
            f.write(fixture("utf8_bom.csv"))
        app = self.start(source)
        app.wait_window(lambda name: name == "Open-" + source)
        self.assertTrue(app.no_dialog())

        utf8 = app.control("check box", "utf8")
        self.assertTrue(app.has_state(utf8, "CHECKED"))
        self.act(utf8, "Toggle").join(10)
        end = time.time() + 10
        while app.has_state(utf8, "CHECKED") and time.time() < end:
            time.sleep(0.1)
        self.assertFalse(app.has_state(utf8, "CHECKED"))

        # The new file is written in Shift-JIS: the box did reach the form.
        self.act(app.control("push button", texts.SaveNewButton), "Press")
        app.answer("kelvoran", "Return", SJIS_NOTICE)
        app.answer("kelvoran", "Return", SAVED)
        names = [n for n in os.listdir(app.home) if n.startswith("newcsvfile")]
        self.assertEqual(len(names), 1, names)
        with open(os.path.join(app.home, names[0]), "rb") as f:
            self.assertEqual(f.read(), fixture("sjis.csv"))

    def test_press_while_a_box_is_open_does_nothing(self):
        source = os.path.join(self.folder(), "n.csv")
        data = fixture("utf8_nobom.csv")
        with open(source, "wb") as f:
            f.write(data)
        os.utime(source, (946684800, 946684800))
        app = self.start(source)
        app.find_main_window()
        # The load's notice is up; a press on 上書保存 must not save the grid
        # behind it.
        app.wait_dialog("kelvoran")
        self.assertEqual(app.message_text("kelvoran"), NO_BOM)
        worker = self.act(app.control("push button", texts.SaveOverButton), "Press")
        worker.join(10)
        self.assertFalse(worker.is_alive(), "the press waited on a box")
        app.answer("kelvoran", "Return", NO_BOM)
        self.assertTrue(app.no_dialog(1.0), "a box opened after the refused press")
        self.assertEqual(os.stat(source).st_mtime, 946684800)
        with open(source, "rb") as f:
            self.assertEqual(f.read(), data)


if __name__ == "__main__":
    driver.main()
