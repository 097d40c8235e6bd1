#!/usr/bin/env python3
"""The test backend's certificates are signed so that Wine's crypt32 verifies them: it refuses an
ECDSA signature whose r or s is shorter than 32 bytes, so such a signature is made again."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import server  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def fixture(name):
    return os.path.join(FIXTURES, name)


class SignatureNumbers(unittest.TestCase):
    def test_both_numbers_must_take_32_bytes(self):
        cases = [
            ("r and s of 32 bytes, each after a sign byte", "ecdsa-full.pem", True),
            ("r of 31 bytes after a sign byte", "ecdsa-short-r.pem", False),
            ("s of 31 bytes", "ecdsa-short-s.pem", False),
        ]
        for label, name, fills in cases:
            with self.subTest(label):
                self.assertEqual(server.signature_numbers_fill(fixture(name), 32), fills)


class Signing(unittest.TestCase):
    """The first signature openssl makes has a short number: the backend must sign again."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="krd-certificates-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.signatures = 0
        self.short_from_openssl = 0  # openssl's own signatures are short now and then too
        real_openssl = server.run_openssl

        def openssl_whose_first_signature_is_short(*args):
            real_openssl(*args)
            signs = args[0] == "x509" or "-x509" in args
            if signs:
                self.signatures += 1
                out = args[args.index("-out") + 1]
                if self.signatures == 1:
                    shutil.copyfile(fixture("ecdsa-short-s.pem"), out)
                elif not server.signature_numbers_fill(out, 32):
                    self.short_from_openssl += 1

        server.run_openssl = openssl_whose_first_signature_is_short
        self.addCleanup(setattr, server, "run_openssl", real_openssl)

    def test_the_ca_is_signed_again(self):
        ca_file, _, _ = server.make_certificates(self.folder, self.folder)

        self.assertTrue(server.signature_numbers_fill(ca_file, 32))
        self.assertEqual(self.signatures - self.short_from_openssl, 3, "the CA twice, then the server certificate")

    def test_a_server_certificate_is_signed_again(self):
        server.make_certificates(self.folder, self.folder)
        self.signatures = self.short_from_openssl = 0

        cert, _ = server.issue_certificate(self.folder, self.folder, "other", "127.0.0.1", "IP:127.0.0.1")

        self.assertTrue(server.signature_numbers_fill(cert, 32))
        self.assertEqual(self.signatures - self.short_from_openssl, 2)


if __name__ == "__main__":
    unittest.main()
