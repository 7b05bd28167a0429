"""The window under a real X server: its place, the two ways to end it, and
the keyboard's way round its controls."""

import time

import driver
import texts
import gridui


class WindowTest(driver.E2ETest):
    def test_window_lies_at_its_stored_place_with_its_stored_size(self):
        app = self.start()
        self.assertEqual(app.caption(), "kelvoran")
        self.assertEqual(app.geometry(), (192, 107, 804, 492))

    def test_exit_from_the_menu_ends_the_program_without_a_question(self):
        app = self.start()
        app.file_menu(texts.ExitItem)
        self.assertEqual(app.wait_exit(), 0)

    def test_close_box_ends_the_program(self):
        app = self.start()
        app.close_window()
        self.assertEqual(app.wait_exit(), 0)


class KeyboardTest(gridui.GridTest):
    """Keys typed to the focused window, as the X server delivers them."""

    def wait_state(self, app, control, state, expected, timeout=10):
        end = time.time() + timeout
        while app.has_state(control, state) != expected and time.time() < end:
            time.sleep(0.05)
        return app.has_state(control, state) == expected

    def open_menu(self, app, key):
        """The grid's menu opened by a key: where it showed, then closed."""
        app.key(key)
        menu = app.wait_window(lambda name: True, exclude=(app.window,), timeout=5)
        place = app.geometry(menu)[:2]
        app.key("Escape")
        app.wait_gone(menu)
        return place

    def test_ctrl_tab_goes_round_the_panel_and_space_works_it(self):
        app = self.start()
        app.focus(app.window)
        utf8 = app.control("check box", "utf8")
        new_save = app.control("push button", texts.SaveNewButton)
        app.key("ctrl+Tab")
        self.assertTrue(self.wait_state(app, utf8, "FOCUSED", True))
        app.key("space")
        self.assertTrue(self.wait_state(app, utf8, "CHECKED", False))
        # Shift+F10 asks the check box, which has no menu.
        app.key("shift+F10")
        self.assertTrue(app.no_dialog())
        # Backwards past the grid to the last control, and on round to the grid.
        app.key("ctrl+shift+Tab", "ctrl+shift+Tab")
        self.assertTrue(self.wait_state(app, new_save, "FOCUSED", True))
        app.key("ctrl+Tab")
        self.assertTrue(self.wait_state(app, new_save, "FOCUSED", False))
        self.assertFalse(app.has_state(utf8, "FOCUSED"))
        self.open_menu(app, "shift+F10")

    def test_shift_f10_opens_the_grids_menu_at_the_current_cell_as_the_menu_key_does(self):
        app = self.start()
        app.focus(app.window)
        app.click_cell(2, 3)
        time.sleep(0.3)
        by_menu_key = self.open_menu(app, "Menu")
        by_shift_f10 = self.open_menu(app, "shift+F10")
        self.assertEqual(by_shift_f10, by_menu_key)
        x, y = app.cell_point(2, 3)
        left = driver.FORM_X + x - app.widths[2] // 2
        top = driver.FORM_Y + y - gridui.ROW_HEIGHT // 2
        self.assertTrue(left <= by_shift_f10[0] < left + app.widths[2], (by_shift_f10, left))
        self.assertTrue(top <= by_shift_f10[1] < top + gridui.ROW_HEIGHT, (by_shift_f10, top))


if __name__ == "__main__":
    driver.main()
