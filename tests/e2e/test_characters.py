"""Characters that Shift-JIS holds only as look-alikes (¥, 〜) or not at
all (emoji) in a UTF-8 file: the window shows them, a save after an edit
elsewhere writes them back as they were, and one pasted from another
program is saved as itself."""

import os
import time

import driver
import texts
import gridui


def width(*fields):
    """A column's width after a load: fitted to the file's own bytes."""
    return max([72] + [6 * len(f.encode()) + 12 for f in fields])


class CharactersTest(gridui.GridTest):
    def shown_cell(self, app, col, row):
        """A cell's text as a screen reader reads it from the grid."""
        atspi = self.server_atspi()
        end = time.time() + 10
        while time.time() < end:
            root = atspi.application(app.proc.pid)
            table = self.find_table(root) if root is not None else None
            if table is not None:
                table.clear_cache()
                # The fixed header row is the table's header, not a row.
                cell = atspi.Atspi.Table.get_accessible_at(table, row - (1 if app.header else 0), col)
                if cell is not None:
                    return cell.get_name()
            time.sleep(0.1)
        raise AssertionError("no grid in the accessibility tree")

    def server_atspi(self):
        return driver.server().atspi

    def find_table(self, node, depth=0):
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is None:
                continue
            if child.get_role_name() == "table":
                return child
            if depth < 6:
                found = self.find_table(child, depth + 1)
                if found is not None:
                    return found
        return None

    def test_an_edit_elsewhere_leaves_every_character_of_a_utf8_file(self):
        path = os.path.join(self.folder(), "prices.csv")
        rows = [["品名", "価格", "備考"], ["りんご", "¥100", "10〜20個 −5 \U0001F600"]]
        with open(path, "wb") as f:
            f.write("".join(",".join(r) + "\r\n" for r in rows).encode())

        app = self.start(path)
        app.answer("kelvoran", text=texts.FileHasNoMark)
        app.widths = [width(rows[0][c], rows[1][c]) for c in range(3)] + [72] * 17
        self.assertEqual(self.shown_cell(app, 1, 1), "¥100")
        self.assertEqual(self.shown_cell(app, 2, 1), "10〜20個 −5 \U0001F600")

        # Every cell visited, then one typed into.
        for col in range(3):
            app.click_cell(col, 1)
        app.click_cell(3, 1)
        app.type("x")
        app.press("Button5")  # 上書保存
        app.answer(texts.OverwriteCaption, text=texts.OverwriteQuestion)  # Return: はい
        app.answer("kelvoran", text=texts.Saved)

        expected = "品名,価格,備考,\r\nりんご,¥100,10〜20個 −5 \U0001F600,x\r\n".encode()
        with open(path, "rb") as f:
            self.assertEqual(f.read(), expected)

    def test_yen_and_emoji_pasted_from_another_program_are_saved_as_themselves(self):
        path = os.path.join(self.folder(), "memo.csv")
        with open(path, "wb") as f:
            f.write("\ufeffa,b\r\n".encode())
        app = self.start(path)
        self.assertTrue(app.no_dialog())  # the mark matches the unticked "BOMなし"

        app.set_clipboard("¥500 \U0001F600".encode())
        app.click_cell(1, 1)
        app.context(texts.PasteItem, at=(1, 1))
        self.assertEqual(self.shown_cell(app, 1, 1), "¥500 \U0001F600")

        # Copied back out, another program reads the same characters.
        app.set_clipboard(b"other")
        app.context(texts.CopyItem, at=(1, 1))
        self.assertEqual(app.wait_clipboard("¥500 \U0001F600".encode()), "¥500 \U0001F600".encode())

        app.press("Button5")
        app.answer(texts.OverwriteCaption, text=texts.OverwriteQuestion)
        app.answer("kelvoran", text=texts.Saved)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), "\ufeffa,b\r\n,¥500 \U0001F600\r\n".encode())


if __name__ == "__main__":
    driver.main()
