#!/usr/bin/env python3
"""A backend started with --lifeline ends only with the connection of the program that started it.
Its lifeline port comes from the same pool of free ports that other tests take for closed ones,
so a stranger may connect to it first: that connection must not end the server when it closes."""

import json
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "server.py")
GENEROUS_SECONDS = 30


class Lifeline(unittest.TestCase):
    def setUp(self):
        folder = tempfile.mkdtemp(prefix="krd-lifeline-")
        self.addCleanup(shutil.rmtree, folder)
        ready_file = os.path.join(folder, "ready.json")
        self.server = subprocess.Popen([sys.executable, "-S", SERVER, "--workdir", folder, "--ready-file", ready_file,
                                        "--ca-folder", folder, "--lifeline"], stdout=subprocess.DEVNULL)
        self.addCleanup(self.end_server)
        deadline = time.monotonic() + GENEROUS_SECONDS
        while not os.path.exists(ready_file) and self.server.poll() is None and time.monotonic() < deadline:
            time.sleep(0.02)
        with open(ready_file) as f:
            self.ready = json.load(f)

    def end_server(self):
        if self.server.poll() is None:
            self.server.kill()
        self.server.wait()

    def connect(self, port):
        connection = socket.create_connection(("127.0.0.1", port), timeout=GENEROUS_SECONDS)
        self.addCleanup(connection.close)
        return connection

    def assert_closed_by_server(self, connection):
        try:
            self.assertEqual(connection.recv(1), b"", "the server closes the connection")
        except ConnectionResetError:
            pass  # closed with bytes of ours unread

    def test_strangers_do_not_end_the_server_and_the_owner_does(self):
        cases = [
            ("closes at once", b""),
            ("sends what another client sends first", b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" + b"\0" * 32),
            ("sends a wrong token", b"0" * len(self.ready["lifeline_token"])),
        ]
        for label, first_bytes in cases:
            with self.subTest(label):
                stranger = self.connect(self.ready["lifeline_port"])
                if first_bytes:
                    stranger.sendall(first_bytes)
                    self.assert_closed_by_server(stranger)
                stranger.close()

        owner = self.connect(self.ready["lifeline_port"])
        owner.sendall(self.ready["lifeline_token"].encode("ascii"))
        # Still serving: a connection to the main port completes its TLS handshake.
        context = ssl.create_default_context(cafile=self.ready["ca_file"])
        with context.wrap_socket(self.connect(self.ready["port"]), server_hostname="127.0.0.1"):
            pass
        self.assertIsNone(self.server.poll())

        owner.shutdown(socket.SHUT_WR)
        self.assertEqual(self.server.wait(GENEROUS_SECONDS), 0)

    def test_a_stranger_that_stays_silent_does_not_hold_the_owner_back(self):
        self.connect(self.ready["lifeline_port"])

        owner = self.connect(self.ready["lifeline_port"])
        owner.sendall(self.ready["lifeline_token"].encode("ascii"))
        owner.shutdown(socket.SHUT_WR)
        self.assertEqual(self.server.wait(GENEROUS_SECONDS), 0)


if __name__ == "__main__":
    unittest.main()
