"""LeakSanitizer over a whole client run, in the sanitizer build.

The client ends with _exit, so the leak check that the sanitizer runs when a
process ends normally never happens. With MV_LEAK_CHECK_AT_EXIT set the
client runs it itself just before _exit. This session starts the client,
opens and closes every window, and leaves through OK; the check must have run
(the sanitizer notes each thread it scans, log_threads=1) and found nothing
outside the leaks suppressed inside the libraries."""

import unittest

import fault_checks as faults
import harness
import tray_checks as checks


class LeakCheckAtExitTest(unittest.TestCase):
    def test_whole_run_leaks_nothing(self):
        client_path = harness.Session().client_path
        if not client_path or not faults.is_sanitizer_build(client_path):
            self.skipTest("not a sanitizer build")

        session = harness.Session().__enter__()
        self.addCleanup(session.__exit__, None, None, None)
        env = session.client_env()
        env["MV_LEAK_CHECK_AT_EXIT"] = "1"
        options = env.get("LSAN_OPTIONS")
        env["LSAN_OPTIONS"] = f"{options}:log_threads=1" if options else "log_threads=1"
        desk = faults.start_up(session, env=env)
        desk.wait_for_tray_icon()

        for command, window in (("关于我们", checks.ABOUT_WINDOW), ("更新升级", checks.UPDATE_WINDOW)):
            desk.choose(command)
            shown = desk.wait_for_window(window)
            desk.click_in(shown, checks.OTHER_CLOSE_BUTTON_CENTRES[window])
            desk.wait_window_gone(window)
        desk.choose("退出系统")
        confirm = desk.wait_for_window(checks.EXIT_CONFIRM_WINDOW)
        desk.click_in(confirm, faults.EXIT_OK_BUTTON)
        code = desk.client.wait_exit()

        with open(desk.client.service.log_path, encoding="utf-8", errors="replace") as f:
            log = f.read()
        self.assertIn("Processing thread", log,
                      "the client ran no leak check before it ended (MV_LEAK_CHECK_AT_EXIT)")
        self.assertNotIn("LeakSanitizer", log, "leaks found:\n" + log[log.find("LeakSanitizer") - 200:][:6000])
        self.assertEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
