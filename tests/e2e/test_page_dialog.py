"""A page in the main pane that asks with alert() as it loads (the stand-in
site's page-dialog variant). While its dialog waits for the user, SIGTERM and
a close request from the desktop on MainWindow still end the client with
code 0 and leave nothing running; and the dialog stays the page's to ask:
the user answers it and the page goes on."""

import os
import signal
import unittest

import fault_checks as faults
import harness
import tray_checks as checks

VARIANT_HOSTS = os.path.join(harness.REPO_ROOT, "site", "variants", "page-dialog")
ANSWERED = "/Brasko/answered.txt"


class PageDialogTest(harness.DesktopTest):
    @classmethod
    def prepare_desktop(cls):
        # The variant's site in place of the usual one, for every client
        # started from now on.
        faults.stop_service(cls.session, "site")
        cls.session.start_site("site-variant", VARIANT_HOSTS)

    def start_with_dialog(self):
        """A client whose page's dialog is showing; returns (desk, dialog).
        The dialog comes while MainWindow fades in, and the fade waits for it
        like everything else, so only the window's map is waited for."""
        client = self.start_client()
        desk = checks.Desk(self.session, client, client.wait_for_main_window())

        def dialog():
            others = [w for w in faults.mapped_top_levels(desk) if w.id != desk.main.id]
            return others[0] if others else None
        return desk, harness.wait_until(dialog, harness.CLIENT_START_TIMEOUT, "the page's dialog")

    def answers(self):
        """How often a page went on after its dialog."""
        return sum(1 for line in self.session.site_requests() if line.endswith(ANSWERED))

    def test_end_requests_do_not_wait_for_the_dialog(self):
        cases = {
            "SIGTERM": lambda desk: desk.client.signal(signal.SIGTERM),
            "close request on MainWindow": lambda desk: self.session.send_close_request(desk.main),
        }
        for name, ask_to_end in cases.items():
            with self.subTest(name):
                desk, _ = self.start_with_dialog()
                answers = self.answers()
                ask_to_end(desk)
                self.assertEqual(desk.client.wait_exit(), 0, desk.client.service.log_tail())
                faults.assert_nothing_left(self, desk.client)
                self.assertEqual(self.answers(), answers, "the dialog was answered")

    def test_user_answers_the_dialog_and_the_page_goes_on(self):
        desk, dialog = self.start_with_dialog()
        answers = self.answers()
        self.session.xdotool("windowfocus", "--sync", dialog.id)
        self.session.xdotool("key", "Return")
        harness.wait_until(lambda: self.answers() > answers, harness.CLIENT_START_TIMEOUT,
                           "the page to go on after its dialog")
        self.assertTrue(desk.client.running())
        self.assertEqual([w.id for w in faults.mapped_top_levels(desk)], [desk.main.id])


if __name__ == "__main__":
    unittest.main()
