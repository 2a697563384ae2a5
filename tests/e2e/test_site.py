"""The stand-in web site: what it serves, and that it stops by itself."""

import http.client
import os
import signal
import subprocess
import tempfile
import time
import unittest

import harness

HTML = "text/html; charset=utf-8"


def start_site(directory, *extra):
    port_file = os.path.join(directory, "port")
    process = subprocess.Popen([harness.PYTHON, harness.SITE_SERVER, "--port-file", port_file,
                                *extra], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def port():
        if process.poll() is not None:
            raise AssertionError(f"the site ended: {process.stderr.read().decode()}")
        try:
            with open(port_file) as f:
                return int(f.read())
        except (OSError, ValueError):
            return None
    return process, harness.wait_until(port, 20, "the site's port")


def process_ended(pid):
    stat = harness.read_proc_stat(pid)
    return stat is None or stat[0] == "Z"


class SiteContentTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.log = os.path.join(cls.dir.name, "requests.log")
        cls.beacon_log = os.path.join(cls.dir.name, "beacons.log")
        cls.process, cls.port = start_site(cls.dir.name, "--log", cls.log,
                                           "--beacon-log", cls.beacon_log)

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        cls.process.wait(timeout=10)
        cls.process.stderr.close()
        cls.dir.cleanup()

    def request(self, method, target, host=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            headers = {"Host": host} if host else {}
            connection.request(method, target, headers=headers)
            response = connection.getresponse()
            return response.status, response.getheader("Content-Type"), response.read()
        finally:
            connection.close()

    def test_pages(self):
        # (target as the web engine sends it through a proxy, or path + Host header,
        #  expected status, content type, a text the body must contain)
        cases = [
            ("http://www.tarnwick.example/Brasko/ship.asp", None, 200, HTML, "ship-loaded"),
            ("http://www.tarnwick.example/Brasko/gengxin/updade1.2.html", None, 200, HTML,
             "当前版本 1.2.0.1，已是最新版本"),
            ("http://www.tarnwick.example/", None, 200, HTML, "Velmora乐团"),
            ("http://www.tarnwick.example/Brasko/weibo/qq.asp", None, 200, HTML, "官方腾讯微博"),
            ("http://www.tarnwick.example/Brasko/weibo/sina.asp", None, 200, HTML, "官方新浪微博"),
            ("http://bbs.tarnwick.example/Pellixthread-331-1-1.html", None, 200, HTML, "反馈建议"),
            ("http://down.tarnwick.example/", None, 200, HTML, "官方下载"),
            ("http://chat.messenger.example/msgrd?v=3&uin=800012345&site=qq&menu=yes", None,
             200, HTML, "联系Tarnwick网"),
            ("http://WWW.Tarnwick.Example:80/Brasko/ship.asp", None, 200, HTML, "ship-loaded"),
            ("/", "bbs.tarnwick.example", 200, HTML, "Tarnwick论坛"),
            ("/Brasko/ship.asp", "www.tarnwick.example:8080", 200, HTML, "ship-loaded"),
            ("http://www.tarnwick.example/Brasko/missing.asp", None, 404, HTML, "404"),
            ("http://unknown.example/", None, 404, HTML, "404"),
            ("/index.html", "unknown.example", 404, HTML, "404"),
            # Nothing outside a host's own folder is served.
            ("http://www.tarnwick.example/../bbs.tarnwick.example/index.html", None, 404, HTML, "404"),
            ("http://www.tarnwick.example/%2e%2e/%2e%2e/serve.py", None, 404, HTML, "404"),
            ("/../serve.py", "..", 404, HTML, "404"),
        ]
        for target, host, status, content_type, text in cases:
            with self.subTest(target=target, host=host):
                got_status, got_type, body = self.request("GET", target, host)
                self.assertEqual(got_status, status)
                self.assertEqual(got_type, content_type)
                self.assertIn(text, body.decode("utf-8"))

    def test_head_sends_no_body(self):
        status, content_type, body = self.request("HEAD", "http://www.tarnwick.example/Brasko/ship.asp")
        self.assertEqual((status, content_type, body), (200, HTML, b""))

    def test_connect_is_refused(self):
        status, _, _ = self.request("CONNECT", "www.tarnwick.example:443")
        self.assertEqual(status, 405)

    def test_requests_are_logged(self):
        self.request("GET", "http://www.tarnwick.example/Brasko/gengxin/updade1.2.html")
        self.request("GET", "http://nowhere.example/x")
        with open(self.log, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertIn("200 GET http://www.tarnwick.example/Brasko/gengxin/updade1.2.html", lines)
        self.assertIn("404 GET http://nowhere.example/x", lines)

    def test_load_beacon_is_timed_on_the_monotonic_clock(self):
        # The page's load handler asks for /__loaded; benchmarks compare the
        # logged time with their own time.monotonic() readings.
        before = time.monotonic()
        answer = self.request("GET", "http://www.tarnwick.example/__loaded")
        after = time.monotonic()
        self.assertEqual(answer, (204, None, b""))
        with open(self.beacon_log, encoding="utf-8") as f:
            stamp, address = f.read().splitlines()[-1].split(" ")
        self.assertEqual(address, "http://www.tarnwick.example/__loaded")
        self.assertTrue(before <= float(stamp) <= after, (before, stamp, after))
        with open(self.log, encoding="utf-8") as f:
            self.assertIn("204 GET http://www.tarnwick.example/__loaded", f.read().splitlines())


class SiteLifetimeTest(unittest.TestCase):
    def test_stops_when_its_starter_ends(self):
        with tempfile.TemporaryDirectory() as directory:
            port_file = os.path.join(directory, "port")
            starter = subprocess.Popen(
                ["sh", "-c", '"$0" "$1" --port-file "$2" & echo $!; exec sleep 300',
                 harness.PYTHON, harness.SITE_SERVER, port_file],
                stdout=subprocess.PIPE, text=True)
            site_pid = int(starter.stdout.readline())
            try:
                harness.wait_until(lambda: os.path.exists(port_file), 20, "the site's port")
                starter.send_signal(signal.SIGTERM)
                starter.wait(timeout=10)
                harness.wait_until(lambda: process_ended(site_pid), 20,
                                   "the site to end after its starter")
            finally:
                if not process_ended(site_pid):
                    os.kill(site_pid, signal.SIGKILL)
                starter.stdout.close()

    def test_stops_when_idle(self):
        with tempfile.TemporaryDirectory() as directory:
            process, _ = start_site(directory, "--idle-limit", "1", "--no-parent-watch")
            try:
                self.assertEqual(process.wait(timeout=20), 0)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
                process.stderr.close()


if __name__ == "__main__":
    unittest.main()
