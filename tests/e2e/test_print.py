"""Printing from the real window: the print dialog, the PDF file it writes
and the cases that print nothing."""

import os
import re
import subprocess
import time

import driver
import texts

PRINT_MENU_X = 75  # "印刷"; its first shown item is "簡易印刷(&P)..."
DIALOG_TITLE = "印刷"  # Qt's own print dialog, in its Japanese translation
TITLE_LINE = re.compile(r"^＜kelvoran簡易印刷＞\s+印刷時刻：(\d{14})(日|月|火|水|木|金|土)曜$")
WEEKDAYS = "月火水木金土日"  # as time.struct_time counts them, Monday first


def pdf_complete(path):
    return os.path.exists(path) and subprocess.run(
        ["pdfinfo", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def pdf_text(path, page=None):
    pages = ["-f", str(page), "-l", str(page)] if page else []
    out = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", *pages, path, "-"],
                         check=True, capture_output=True).stdout.decode()
    return [line.rstrip() for line in out.replace("\f", "").split("\n")]


def pdf_info(path, field):
    out = subprocess.run(["pdfinfo", "-enc", "UTF-8", path], check=True, capture_output=True).stdout.decode()
    return re.search(r"^%s:\s*(.*)$" % re.escape(field), out, re.M).group(1).strip()


class PrintTest(driver.E2ETest):
    def csv(self, rows, name="shops.csv"):
        """A UTF-8 CSV with the mark, in a folder of its own."""
        path = os.path.join(self.folder(), name)
        with open(path, "wb") as f:
            f.write(b"\xef\xbb\xbf" + "".join(row + "\r\n" for row in rows).encode())
        return path

    def wait_pdf(self, path, timeout=15):
        end = time.time() + timeout
        while time.time() < end:
            if pdf_complete(path):
                return
            time.sleep(0.1)
        self.fail("no complete PDF at " + path)

    def choose_simple_print(self, app):
        """Opens the print menu and chooses its first shown item."""
        # A synchronous move to where the pointer already is, as the last
        # test left it, waits a long time; start from elsewhere.
        app.server.xdotool("mousemove", "--sync", 1, 1)
        app.click(PRINT_MENU_X, driver.MENU_BAR_Y)
        popup = app.wait_dialog()
        app.key("Down")
        app.key("Return")
        app.wait_gone(popup)

    def print_as_offered(self, app):
        """Chooses 簡易印刷 and accepts the print dialog as it opens."""
        self.choose_simple_print(app)
        app.answer(DIALOG_TITLE, "Return")

    def test_prints_to_a_pdf_beside_the_file_with_its_columns_in_line(self):
        path = self.csv([
            "code,name,note",
            "1,red,東京",
            "2,大阪,abc",
            "東京都千代田,x,y",  # twelve bytes: exactly the column's width
            "3,,z",
            "東京都千代田区,x,y",  # two bytes too long
        ], name="店舗.csv")
        pdf = os.path.splitext(path)[0] + ".pdf"
        app = self.start(path)
        self.assertEqual(app.caption(), "Open-" + path)
        before = time.time()
        self.print_as_offered(app)
        self.wait_pdf(pdf)
        after = time.time()
        self.assertTrue(app.no_dialog())

        self.assertEqual(pdf_info(pdf, "Pages"), "1")
        self.assertEqual(pdf_info(pdf, "Title"), "Open-" + path)
        lines = [line for line in pdf_text(pdf) if line.strip()]
        self.assertEqual(len(lines), 7, lines)
        self.assertEqual([line.split() for line in lines[:6]], [
            ["code", "name", "note"], ["1", "red", "東京"], ["2", "大阪", "abc"],
            ["東京都千代田", "x", "y"], ["3", "z"], ["東京都千代田区", "x", "y"]])

        # The columns start at the same place on every line whose cells fit,
        # a double-byte character counting as two single-byte ones.
        second = {lines[i].index(word) for i, word in [(0, "name"), (1, "red"), (2, "大阪"), (3, "x")]}
        third = {lines[i].index(word) for i, word in [(0, "note"), (1, "東京"), (2, "abc"), (3, "y"), (4, "z")]}
        self.assertEqual(len(second), 1, lines)
        self.assertEqual(len(third), 1, lines)
        self.assertLess(second.pop(), third.pop())
        # A cell longer than its column pushes the rest of its own line only.
        self.assertGreater(lines[5].index("x"), lines[3].index("x"))

        # The title line ends with the time of printing.
        match = TITLE_LINE.match(lines[6].strip())
        self.assertTrue(match, lines[6])
        printed = time.strptime(match.group(1), "%Y%m%d%H%M%S")
        self.assertLessEqual(int(before) - 1, time.mktime(printed))
        self.assertLessEqual(time.mktime(printed), after + 1)
        self.assertEqual(match.group(2), WEEKDAYS[printed.tm_wday])

    def test_long_listing_runs_onto_a_second_page(self):
        # 300 bytes to a row: at 95 characters to an A4 line each row takes
        # four lines, so 16 rows fill the 64 lines of the first page.
        rows = ["r%02d" % r + "x" * 297 for r in range(29)]
        path = self.csv(rows)
        pdf = os.path.splitext(path)[0] + ".pdf"
        app = self.start(path)
        self.print_as_offered(app)
        self.wait_pdf(pdf)

        self.assertEqual(pdf_info(pdf, "Pages"), "2")
        first = [line.strip() for line in pdf_text(pdf, 1) if line.strip()]
        second = [line.strip() for line in pdf_text(pdf, 2) if line.strip()]
        self.assertEqual(len(first), 64)
        self.assertEqual([line[:3] for line in first[::4]], ["r%02d" % r for r in range(16)])
        self.assertEqual([line[:3] for line in second[:-1:4]], ["r%02d" % r for r in range(16, 29)])
        self.assertEqual("".join(first + second[:-1]), "".join(rows))
        self.assertTrue(TITLE_LINE.match(second[-1]), second[-1])

    def test_nothing_loaded_is_refused_before_any_dialog(self):
        app = self.start()
        self.choose_simple_print(app)
        box = app.wait_dialog()
        self.assertEqual(app.name_of(box), "kelvoran")  # the message box, not the print dialog
        app.answer("kelvoran", "Return", text=texts.NoData)
        self.assertTrue(app.no_dialog())
        self.assertEqual([f for f in os.listdir(app.home) if f.endswith(".pdf")], [])

    def test_cancelled_dialog_prints_nothing(self):
        path = self.csv(["code,name", "1,abc"])
        app = self.start(path)
        self.choose_simple_print(app)
        app.answer(DIALOG_TITLE, "Escape")
        self.assertTrue(app.no_dialog(1.0))
        self.assertEqual(os.listdir(os.path.dirname(path)), ["shops.csv"])
        self.assertEqual(app.caption(), "Open-" + path)


    def test_print_beyond_the_file_size_limit_leaves_the_program_running(self):
        # Printed before any save: a PDF larger than the limit fails to be
        # written, and the program goes on with the user's grid.
        rows = ["r%02d" % r + "x" * 297 for r in range(29)]
        path = self.csv(rows)
        app = self.start(path, file_size_limit=1024)
        self.print_as_offered(app)
        end = time.time() + 10
        while len(os.listdir(os.path.dirname(path))) == 1 and app.proc.poll() is None and time.time() < end:
            time.sleep(0.05)
        time.sleep(1)
        self.assertIsNone(app.proc.poll(), "the program ended")

if __name__ == "__main__":
    driver.main()
