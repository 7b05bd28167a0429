"""The window under a real X server: its place, and the two ways to end it."""

import driver


class WindowTest(driver.E2ETest):
    def test_window_lies_at_its_stored_place_with_its_stored_size(self):
        app = self.start()
        self.assertEqual(app.caption(), "kelvoran")
        self.assertEqual(app.geometry(), (192, 107, 804, 492))

    def test_exit_from_the_menu_ends_the_program_without_a_question(self):
        app = self.start()
        app.file_menu(4)  # 開く, 上書保存, 新規保存, 終了
        self.assertEqual(app.wait_exit(), 0)

    def test_close_box_ends_the_program(self):
        app = self.start()
        app.close_window()
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    driver.main()
