"""The demo's update channel: a newer version of the program, signed with a key made for this
demo run, so that the window's start-up check finds it and opens the settings panel.

The key pair is made into the demo's work folder; its public half is written to
"update-public-key" there, for the demo's own build of the program (scripts/start.sh). The
"installer" is a small script that only says it ran: nothing is installed.
"""

import os

import endpoints
import endpoints_update
import update_channel

DEMO_VERSION = "0.2.6"
INSTALLER_NAME = "KRDSoftwareCenter-%s-setup.exe" % DEMO_VERSION

DEMO_INSTALLER = """#!/bin/sh
echo "KRD Software Center %s demo installer: the download was verified and started. Nothing is installed."
""" % DEMO_VERSION


def install(folder):
    key_file = os.path.join(folder, "update-channel-key.pem")
    with open(os.path.join(folder, "update-public-key"), "w") as f:
        f.write(update_channel.keygen(key_file) + "\n")

    installer = os.path.join(folder, INSTALLER_NAME)
    with open(installer, "w", newline="\n") as f:
        f.write(DEMO_INSTALLER)

    manifests = {}

    # The installer's address names the host the program asked, port included, so the manifest is
    # signed when it is first asked for.
    @endpoints.route_root("GET", endpoints_update.CHANNEL_PATH + "stable.json")
    def demo_manifest(request):
        host = host_of(request)
        if host not in manifests:
            url = "https://%s%s%s" % (host, endpoints_update.CHANNEL_PATH, INSTALLER_NAME)
            payload = update_channel.json.dumps(update_channel.release_payload(DEMO_VERSION, installer, url))
            manifests[host] = update_channel.manifest(key_file, payload.encode("utf-8"))
        return {"status": 200, "body": manifests[host], "content_type": "application/json"}

    @endpoints.route_root("GET", endpoints_update.CHANNEL_PATH + INSTALLER_NAME)
    def demo_installer(request):
        return {"status": 200, "file": installer}


def host_of(request):
    for name, value in request.headers:
        if name.lower() == "host":
            return value
    return "127.0.0.1"
