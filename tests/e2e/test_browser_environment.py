"""The environment of the web browser the user opens from the menu: exactly
the one the client was started with. The settings the client makes for its
own web engine and drawing (Chromium flags, Qt's OpenGL integration) stay
the client's; the fake xdg-open records what it was started with."""

import os
import unittest

import harness
import tray_checks as checks

# What the shell running the fake xdg-open sets by itself.
SHELL_VARIABLES = {"PWD", "OLDPWD", "SHLVL", "_"}


def read_environment(path):
    with open(path, "rb") as f:
        entries = f.read().split(b"\0")
    return dict(entry.decode("utf-8", "surrogateescape").split("=", 1) for entry in entries if b"=" in entry)


class BrowserEnvironmentTest(unittest.TestCase):
    def test_browser_gets_the_environment_the_client_was_started_with(self):
        with harness.Session() as session:
            record = os.path.join(session.dir, "xdg-open.environment")
            env = session.client_env()
            env["MV_XDG_OPEN_ENVIRONMENT"] = record
            desk = checks.start_desk(session, env=env)
            desk.choose("官方网站")
            harness.wait_until(session.opened_addresses, checks.ACTION_TIMEOUT, "the client to run xdg-open")

            received = read_environment(record)
            differences = {name: (env.get(name), received.get(name))
                           for name in (env.keys() | received.keys()) - SHELL_VARIABLES
                           if env.get(name) != received.get(name)}
            self.assertEqual(differences, {}, "(started with, xdg-open got)")


if __name__ == "__main__":
    unittest.main()
