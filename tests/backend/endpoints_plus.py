"""Default replies of the Club PLUS area: the video catalogue, media access grants and the ranged
media endpoint.

    GET  /club/plus/videos               the catalogue of the videos added with add_video
    POST /club/plus/videos/ID/access     {"kind": "video" | "thumbnail"} -> a grant
    GET  /club/plus/media                "Authorization: KRDMedia TOKEN", "Range: bytes=A-B" -> 206

Requests need a bearer token of 64 lower-case hex digits (any, as the default sign-in hands out),
else 401. A grant lasts GRANT_SECONDS; a token that is unknown, expired or used up answers 401
with the code "media_access_expired".

Videos of the tests (ids below): CLIP is the committed MP4 of media/ (made by
scripts/make-plus-media.sh) with a thumbnail; the others serve pattern bytes (pattern_bytes), so
that any range can be checked: PATTERN (3,000,000 bytes), LARGE (64 MiB), TWO_USES (each token
answers 2 media requests), DEAD_FIRST (the first token is dead at once, and a request with it
waits until a second one with the same token arrives, so that two readers meet the same expired
grant), ALWAYS_DEAD (every token is dead at once), RESIZED (each token answers one request, and the
size of every grant after the first is one byte more). The access of the
ids access_error_id(status, index) answers ACCESS_ERRORS[index - 1].
"""

import os
import secrets
import threading
import time

import endpoints

MEDIA_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "media")
CLIP_FILE = os.path.join(MEDIA_FOLDER, "plus-clip.mp4")
GRANT_SECONDS = 120
RENDEZVOUS_SECONDS = 5

PATTERN_PERIOD = 65521  # prime, so that a range served from the wrong offset shows


def _pattern_block():
    return bytes(((j * 7 + (j >> 8)) & 0xFF) for j in range(PATTERN_PERIOD))


PATTERN_BLOCK = _pattern_block()


def pattern_bytes(first, last):
    """Bytes first..last of a pattern video: byte i is (j * 7 + j // 256) mod 256, j = i mod 65521."""
    count = last - first + 1
    offset = first % PATTERN_PERIOD
    repeats = (offset + count) // PATTERN_PERIOD + 1
    return (PATTERN_BLOCK * repeats)[offset:offset + count]


def file_bytes(path):
    def read(first, last):
        with open(path, "rb") as f:
            f.seek(first)
            return f.read(last - first + 1)
    return read


CLIP_ID = "0c1100000000000000000001"
PATTERN_ID = "0c1100000000000000000002"
TWO_USES_ID = "0c1100000000000000000003"
DEAD_FIRST_ID = "0c1100000000000000000004"
RESIZED_ID = "0c1100000000000000000005"
LARGE_ID = "0c1100000000000000000006"
ALWAYS_DEAD_ID = "0c1100000000000000000007"

# (status, code) of the access replies the client tells apart, and a few it does not.
ACCESS_ERRORS = [
    (401, "rest_not_logged_in"),
    (403, "plus_expired"),
    (403, "plus_inactive"),
    (403, "pilot_forbidden"),
    (403, "rest_forbidden"),
    (404, "rest_no_route"),
    (404, "video_not_found"),
    (415, "unsupported_format"),
    (429, "rate_limited"),
    (503, "plus_dependencies_unavailable"),
    (503, "maintenance"),
    (500, "internal_error"),
]


def access_error_id(status, index):
    return "0e%03d%019d" % (status, index)


class Video:
    def __init__(self, entry, read, size, thumbnail=None, token_uses=(None,), extra_sizes=0,
                 rendezvous=False, error=None):
        self.entry = entry            # the catalogue element
        self.read = read              # read(first, last) -> bytes
        self.size = size
        self.thumbnail = thumbnail    # path of a JPEG, or None
        self.token_uses = token_uses  # media requests per token, by grant number (the last repeats)
        self.extra_sizes = extra_sizes  # bytes added to the size of every grant after the first
        self.rendezvous = rendezvous
        self.error = error            # (status, code) of every access reply
        self.grants = 0


class Grant:
    def __init__(self, video, kind, size, uses):
        self.video = video
        self.kind = kind
        self.size = size
        self.uses = uses              # None: unlimited
        self.expires_at = int(time.time()) + GRANT_SECONDS
        self.dead_requests = 0


VIDEOS = {}
LISTED = []   # ids of the catalogue, in order
GRANTS = {}
LOCK = threading.Condition()


def add_video(video_id, title, read, size, listed=True, **options):
    entry = {"id": video_id, "title": title, "description": options.pop("description", ""),
             "preferred_codec": "h264", "duration_seconds": options.pop("duration_seconds", 0),
             "categories": options.pop("categories", []),
             "thumbnail_available": options.get("thumbnail") is not None}
    VIDEOS[video_id] = Video(entry, read, size, **options)
    if listed:
        LISTED.append(video_id)
    endpoints.route("POST", "/club/plus/videos/%s/access" % video_id)(lambda request: access(request, video_id))


def header(request, name):
    for key, value in request.headers:
        if key.lower() == name:
            return value
    return ""


def has_session(request):
    value = header(request, "authorization")
    token = value[len("Bearer "):] if value.startswith("Bearer ") else ""
    return len(token) == 64 and all(c in "0123456789abcdef" for c in token)


# The session check; the demo replaces it with its own sessions.
session_check = has_session


def error(status, code, message=""):
    return {"status": status, "json": {"code": code, "message": message or code}}


@endpoints.route("GET", "/club/plus/videos")
def catalogue(request):
    if not session_check(request):
        return error(401, "rest_not_logged_in", "Inicia sesión de nuevo.")
    return {"status": 200, "json": {"schema_version": 1, "videos": [VIDEOS[i].entry for i in LISTED]}}


def access(request, video_id):
    if not session_check(request):
        return error(401, "rest_not_logged_in", "Inicia sesión de nuevo.")
    video = VIDEOS[video_id]
    if video.error:
        return error(*video.error)
    kind = endpoints.body_text(request, "kind")
    if kind == "thumbnail":
        if not video.thumbnail:
            return error(404, "thumbnail_missing")
        grant = Grant(video, kind, os.path.getsize(video.thumbnail), None)
        content_type, codec = "image/jpeg", "jpeg"
    elif kind == "video":
        with LOCK:
            number = video.grants
            video.grants += 1
        uses = video.token_uses[min(number, len(video.token_uses) - 1)]
        grant = Grant(video, kind, video.size + (video.extra_sizes if number else 0), uses)
        content_type, codec = "video/mp4", "h264"
    else:
        return error(400, "invalid_kind")
    token = secrets.token_hex(32)
    with LOCK:
        GRANTS[token] = grant
    return {"status": 200, "json": {"schema_version": 1, "media_token": token, "size": grant.size,
                                    "expires_at": grant.expires_at, "content_type": content_type,
                                    "codec": codec}}


def take_use(token):
    """The grant of a live token, counting one use; None when it is unknown, expired or used up."""
    with LOCK:
        grant = GRANTS.get(token)
        if grant is None or time.time() >= grant.expires_at:
            return None, grant
        if grant.uses is not None:
            if grant.uses <= 0:
                return None, grant
            grant.uses -= 1
        return grant, grant


def meet_second_reader(grant):
    with LOCK:
        grant.dead_requests += 1
        LOCK.notify_all()
        LOCK.wait_for(lambda: grant.dead_requests >= 2, RENDEZVOUS_SECONDS)


def parse_range(value, size):
    """(first, last) of a single "bytes=A-B" or "bytes=A-" range; None when unsatisfiable."""
    if not value.startswith("bytes=") or "," in value:
        return None
    first, _, last = value[len("bytes="):].partition("-")
    if not first.isdigit() or not (last.isdigit() or last == ""):
        return None
    first, last = int(first), int(last) if last else size - 1
    if first >= size or last < first:
        return None
    return first, min(last, size - 1)


def read_media(grant, first, last):
    if grant.kind == "thumbnail":
        return file_bytes(grant.video.thumbnail)(first, last)
    return grant.video.read(first, last)


@endpoints.route("GET", "/club/plus/media")
def media(request):
    value = header(request, "authorization")
    if not value.startswith("KRDMedia "):
        return error(401, "media_token_missing")
    grant, known = take_use(value[len("KRDMedia "):])
    if grant is None:
        if known is not None and known.video.rendezvous:
            meet_second_reader(known)
        return error(401, "media_access_expired", "El permiso temporal ha caducado.")
    content_type = "image/jpeg" if grant.kind == "thumbnail" else "video/mp4"
    requested = header(request, "range")
    if not requested:
        return {"status": 200, "bytes": read_media(grant, 0, grant.size - 1), "content_type": content_type,
                "headers": [["Accept-Ranges", "bytes"]]}
    bounds = parse_range(requested, grant.size)
    if bounds is None:
        return {"status": 416, "headers": [["Content-Range", "bytes */%d" % grant.size]]}
    first, last = bounds
    return {"status": 206, "bytes": read_media(grant, first, last), "content_type": content_type,
            "headers": [["Content-Range", "bytes %d-%d/%d" % (first, last, grant.size)],
                        ["Accept-Ranges", "bytes"]]}


add_video(CLIP_ID, "Clip de prueba", file_bytes(CLIP_FILE), os.path.getsize(CLIP_FILE),
          description="Tres segundos de carta de ajuste.", duration_seconds=3, categories=["Pruebas"],
          thumbnail=os.path.join(MEDIA_FOLDER, "plus-thumbnail-1.jpg"))
add_video(PATTERN_ID, "Patrón de 3 MB", pattern_bytes, 3000000, categories=["Pruebas"])
add_video(LARGE_ID, "Patrón de 64 MiB", pattern_bytes, 64 * 1024 * 1024, listed=False)
add_video(TWO_USES_ID, "Permiso de dos lecturas", pattern_bytes, 10000, listed=False, token_uses=(2,))
add_video(DEAD_FIRST_ID, "Primer permiso caducado", pattern_bytes, 10000, listed=False,
          token_uses=(0, None), rendezvous=True)
add_video(ALWAYS_DEAD_ID, "Permiso siempre caducado", pattern_bytes, 10000, listed=False, token_uses=(0,))
add_video(RESIZED_ID, "Tamaño cambiante", pattern_bytes, 10000, listed=False, token_uses=(1,), extra_sizes=1)
for index, (status, code) in enumerate(ACCESS_ERRORS, start=1):
    add_video(access_error_id(status, index), code, pattern_bytes, 10000, listed=False, error=(status, code))
