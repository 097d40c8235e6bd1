#!/usr/bin/env python3
"""The update channel for tests and the demo: Ed25519 keys and signed manifests, made with the
openssl tool (the standard library has no Ed25519).

  update_channel.py keygen KEY.pem            makes a key pair; prints the public key (64 hex digits)
  update_channel.py public-key KEY.pem        prints the public key of a key pair
  update_channel.py sign KEY.pem PAYLOAD      prints the manifest of a payload file: {"payload", "signature"}
  update_channel.py publish KEY.pem FOLDER VERSION INSTALLER URL
                                              copies the installer into FOLDER and writes FOLDER/stable.json,
                                              a signed manifest of the release at URL

The private half stays in KEY.pem, which belongs in a temporary or build folder, never in the
repository.
"""

import base64
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

RAW_PUBLIC_KEY_BYTES = 32


def openssl(*args, data=None):
    return subprocess.run(["openssl", *args], check=True, input=data, capture_output=True).stdout


def keygen(key_file):
    os.makedirs(os.path.dirname(os.path.abspath(key_file)), exist_ok=True)
    openssl("genpkey", "-algorithm", "ed25519", "-out", key_file)
    os.chmod(key_file, 0o600)
    return public_key(key_file)


def public_key(key_file):
    der = openssl("pkey", "-in", key_file, "-pubout", "-outform", "DER")
    return der[-RAW_PUBLIC_KEY_BYTES:].hex()


def sign_bytes(key_file, payload):
    with tempfile.NamedTemporaryFile() as message:
        message.write(payload)
        message.flush()
        return openssl("pkeyutl", "-sign", "-rawin", "-inkey", key_file, "-in", message.name)


def manifest(key_file, payload):
    """The manifest text of payload bytes."""
    return json.dumps({"payload": base64.b64encode(payload).decode("ascii"),
                       "signature": base64.b64encode(sign_bytes(key_file, payload)).decode("ascii")})


def release_payload(version, installer, url):
    with open(installer, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    return {"schema": 1, "channel": "stable", "version": version,
            "windows": {"url": url, "sha256": digest, "size_bytes": os.path.getsize(installer),
                        "filename": url.rsplit("/", 1)[-1]}}


def publish(key_file, folder, version, installer, url):
    os.makedirs(folder, exist_ok=True)
    filename = url.rsplit("/", 1)[-1]
    if os.path.abspath(installer) != os.path.abspath(os.path.join(folder, filename)):
        shutil.copyfile(installer, os.path.join(folder, filename))
    payload = json.dumps(release_payload(version, installer, url)).encode("utf-8")
    with open(os.path.join(folder, "stable.json"), "w") as f:
        f.write(manifest(key_file, payload))


def main(argv):
    command, args = (argv[1], argv[2:]) if len(argv) > 1 else ("", [])
    if command == "keygen" and len(args) == 1:
        print(keygen(args[0]))
    elif command == "public-key" and len(args) == 1:
        print(public_key(args[0]))
    elif command == "sign" and len(args) == 2:
        with open(args[1], "rb") as f:
            print(manifest(args[0], f.read()))
    elif command == "publish" and len(args) == 5:
        publish(*args)
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
