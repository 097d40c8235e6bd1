"""Demo data for a manual run of the backend (server.py --demo): one account that owns a few
products, with packages of VST3 bundles the application can download and install.

Sign in with "demo@tolvak.example" and the password "demo", or ask for an e-mail code and
enter 12345678.
"""

import glob
import importlib
import json
import os
import secrets
import struct
import time
import zipfile

import endpoints

DEMO_EMAIL = "demo@tolvak.example"
DEMO_PASSWORD = "demo"
DEMO_CODE = "12345678"

RELEASE_NOTES = "Mejoras\n- Menor consumo de CPU\nCorrecciones\n- Detección de versiones por plataforma"

# slug -> what the account has of it; "bundles" are the VST3 bundles of its package.
DEMO_PRODUCTS = {
    "tolvak-nembra-x-pro": {"version": "3.0.18", "bundles": ["Nembra X Pro"]},
    "kalbrin_pro": {"version": "1.0.54", "bundles": ["Kalbrin Pro"]},
    "tolvak-krd-rondel": {"version": "2.1.0", "bundles": ["KRD Rondel"]},
    "tolvak-nembra-fx-pro": {"version": "3.0.18", "bundles": ["Nembra FX Pro"], "included": True},
}

# token -> expiry (Unix seconds); kept in a file when one is given, so that a session signed in
# during one start of the demo is still valid at the next, as on the real backend.
sessions = {}
sessions_file = None
challenges = set()


def load_sessions(path):
    global sessions_file
    sessions_file = path
    try:
        with open(path, encoding="utf-8") as f:
            stored = json.load(f)
    except (OSError, ValueError):
        stored = {}
    now = time.time()
    if isinstance(stored, dict):
        sessions.update({token: expiry for token, expiry in stored.items()
                         if isinstance(expiry, (int, float)) and expiry > now})


def save_sessions():
    if not sessions_file:
        return
    os.makedirs(os.path.dirname(os.path.abspath(sessions_file)), exist_ok=True)
    temporary = sessions_file + ".new"
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump(sessions, f)
    os.replace(temporary, sessions_file)


def library_entry(slug, owned):
    product = DEMO_PRODUCTS[slug]
    return {"slug": slug, "owned": owned, "installation_ready": owned,
            "current_version": product["version"], "current_version_windows": product["version"],
            "release_notes": RELEASE_NOTES}


def library_products():
    products = [library_entry(slug, not product.get("included", False))
                for slug, product in DEMO_PRODUCTS.items()]
    products.append({"slug": "krd-ossaly", "owned": False, "current_version": "1.2.0"})
    return products


def bearer_token(request):
    for name, value in request.headers:
        if name.lower() == "authorization" and value.startswith("Bearer "):
            return value[len("Bearer "):]
    return ""


def signed_in(request):
    return sessions.get(bearer_token(request), 0) > time.time()


def new_session():
    reply = endpoints.sign_in_reply(DEMO_EMAIL)
    sessions[reply["json"]["token"]] = reply["json"]["expires_at"]
    save_sessions()
    return reply


def request_host(request):
    for name, value in request.headers:
        if name.lower() == "host":
            return value
    return "127.0.0.1"


def minimal_x64_module():
    """A PE image with just what the installer's 64-bit check reads."""
    image = bytearray(512)
    image[0:2] = b"MZ"
    struct.pack_into("<I", image, 60, 0x80)
    image[0x80:0x84] = b"PE\0\0"
    struct.pack_into("<H", image, 0x84, 0x8664)
    return bytes(image)


def write_package(folder, slug):
    product = DEMO_PRODUCTS[slug]
    path = os.path.join(folder, slug + ".zip")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for bundle in product["bundles"]:
            root = bundle + ".vst3/Contents/"
            archive.writestr(root + "x86_64-win/" + bundle + ".vst3", minimal_x64_module())
            archive.writestr(root + "Resources/moduleinfo.json",
                             json.dumps({"Name": bundle, "Version": product["version"]}))
    return path


def install(folder, sessions_path=None):
    """Registers the demo's replies; each area adds its own from demo_AREA.py (install(folder)).
    With sessions_path, the signed-in sessions are kept in that file across starts."""
    if sessions_path:
        load_sessions(sessions_path)
    install_account_and_library(folder)
    for module_path in sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo_*.py"))):
        importlib.import_module(os.path.splitext(os.path.basename(module_path))[0]).install(folder)


def install_account_and_library(folder):
    packages = {slug: write_package(folder, slug) for slug in DEMO_PRODUCTS}

    def ticket(request, slug):
        product = DEMO_PRODUCTS[slug]
        return {"filename": slug + ".zip", "version": product["version"],
                "url": "https://%s/files/%s.zip" % (request_host(request), slug)}

    @endpoints.route("POST", "/auth/login")
    def demo_login(request):
        identifier = endpoints.body_text(request, "identifier").lower()
        if identifier not in (DEMO_EMAIL, "demo") or endpoints.body_text(request, "password") != DEMO_PASSWORD:
            return endpoints.error_reply(401, "Usuario o contraseña incorrectos.")
        return new_session()

    @endpoints.route("POST", "/auth/start")
    def demo_start(request):
        if endpoints.body_text(request, "email").lower() != DEMO_EMAIL:
            return endpoints.error_reply(404, "No hay ninguna cuenta con ese email.")
        challenge = secrets.token_hex(16)
        challenges.add(challenge)
        return {"status": 200, "json": {"challenge_id": challenge, "expires_in": 600}}

    @endpoints.route("POST", "/auth/verify")
    def demo_verify(request):
        if endpoints.body_text(request, "challenge_id") not in challenges \
                or endpoints.body_text(request, "code") != DEMO_CODE:
            return endpoints.error_reply(401, "Código incorrecto o caducado.")
        return new_session()

    @endpoints.route("POST", "/auth/logout")
    def demo_logout(request):
        sessions.pop(bearer_token(request), None)
        save_sessions()
        return {"status": 200, "json": {"revoked": True}}

    @endpoints.route("GET", "/library")
    def demo_library(request):
        if not signed_in(request):
            return endpoints.error_reply(401, "Inicia sesión de nuevo.")
        return {"status": 200, "json": {"products": library_products(), "email": DEMO_EMAIL}}

    def downloads_handler(slug):
        def handler(request):
            if not signed_in(request):
                return endpoints.error_reply(401, "Inicia sesión de nuevo.")
            return {"status": 200, "json": {"platform": "windows", "current_version": DEMO_PRODUCTS[slug]["version"],
                                            "downloads": [ticket(request, slug)]}}
        return handler

    def package_handler(slug):
        def handler(request):
            return {"status": 200, "file": packages[slug], "content_type": "application/zip"}
        return handler

    for slug in DEMO_PRODUCTS:
        endpoints.route("GET", "/products/%s/downloads" % slug)(downloads_handler(slug))
        endpoints.route_root("GET", "/files/%s.zip" % slug)(package_handler(slug))

    @endpoints.route("GET", "/products/krd-ossaly/downloads")
    def demo_ossaly(request):
        return {"status": 200, "json": {"platform": "windows", "downloads": [],
                                        "message": "El instalador de KRD Ossaly para Windows se publicará pronto."}}
