"""The update channel of the test backend: the signed manifest "stable.json" and the installers
it names, served from the folder "update-channel" of the server's work folder (404 while that
holds no such file). Fill it with update_channel.py publish, or write the files directly.
"""

import os

import endpoints

CHANNEL_PATH = "/wp-content/uploads/krd-center/updates/"
CHANNEL_FOLDER = "update-channel"


def channel_file(name):
    if not name or "/" in name or "\\" in name or name.startswith("."):
        return None
    path = os.path.join(endpoints.WORK_FOLDER or "", CHANNEL_FOLDER, name)
    return path if os.path.isfile(path) else None


@endpoints.route_root_prefix("GET", CHANNEL_PATH)
def channel(request):
    name = request.path[len(CHANNEL_PATH):]
    path = channel_file(name)
    if path is None:
        return endpoints.error_reply(404, "Not published.")
    if name == "stable.json":
        return {"status": 200, "file": path, "content_type": "application/json"}
    return {"status": 200, "file": path}
