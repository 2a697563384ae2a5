"""Start-up and the ways the client ends, on a real X server."""

import signal
import unittest

import harness

# _MOTIF_WM_HINTS: the flag that says the decorations field is set.
MWM_HINTS_DECORATIONS = 2

LEFTOVER_TIMEOUT = 15


class StartupTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = harness.Session().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def start_client(self):
        client = self.session.start_client()
        self.addCleanup(self.stop_if_running, client)
        return client

    def stop_if_running(self, client):
        if client.running():
            client.service.stop(grace=10)

    def assert_nothing_left(self, client):
        try:
            harness.wait_until(lambda: not client.leftovers(), LEFTOVER_TIMEOUT,
                               "the client's processes to end")
        except harness.WaitTimeout:
            self.fail(f"still running after the client ended: {client.leftovers()}")

    def test_main_window_maps_frameless_at_its_size(self):
        client = self.start_client()
        window = client.wait_for_main_window()

        # No window-manager frame: the window is a direct child of the root
        # window, has no border, and asks for no decorations.
        self.assertEqual(self.session.parent(window), self.session.root)
        self.assertEqual(window.get_geometry().border_width, 0)
        _, _, width, height = self.session.geometry(window)
        self.assertEqual((width, height), harness.MAIN_WINDOW_SIZE)
        hints = self.session.motif_hints(window)
        self.assertIsNotNone(hints, "MainWindow has no _MOTIF_WM_HINTS")
        flags, _, decorations, _, _ = hints
        self.assertTrue(flags & MWM_HINTS_DECORATIONS, f"decorations not set in {hints}")
        self.assertEqual(decorations, 0)

        # Start-up names the window after the product.
        harness.wait_until(
            lambda: self.session.window_caption(window) == harness.MAIN_WINDOW_CAPTION,
            harness.CLIENT_START_TIMEOUT, "MainWindow's caption")
        self.assertTrue(client.running())

    def test_ends_with_exit_code_0(self):
        ways_to_end = [
            ("close request from the desktop",
             lambda client, window: self.session.send_close_request(window)),
            ("SIGTERM", lambda client, window: client.signal(signal.SIGTERM)),
            ("SIGINT", lambda client, window: client.signal(signal.SIGINT)),
        ]
        for name, end in ways_to_end:
            with self.subTest(name):
                client = self.start_client()
                window = client.wait_for_main_window()
                end(client, window)
                self.assertEqual(client.wait_exit(), 0)
                self.assert_nothing_left(client)
                self.assertIsNone(client.find_window(mapped=False),
                                  "a window of the ended client is still there")


if __name__ == "__main__":
    unittest.main()
