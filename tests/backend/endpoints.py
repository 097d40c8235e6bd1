"""Default replies of the test backend.

Each handler takes the parsed request and returns a reply in the same form as a scripted rule
(see server.py): {"status": ..., "json": ...} and so on. Add an endpoint with @route(method, path),
where path is relative to API_BASE, or with @route_root(method, path) for paths outside the API
(package files, the update manifest).
"""

import secrets
import time

API_BASE = "/wp-json/krd-center/v1"

ROUTES = {}
PREFIX_ROUTES = []  # (method, path prefix, handler), for files under a folder of the server

# The server's work folder, set by server.py before it serves; areas keep their files in it.
WORK_FOLDER = None

SESSION_SECONDS = 3600


def route_root(method, path):
    def register(handler):
        ROUTES[(method, path)] = handler
        return handler
    return register


def route(method, path):
    return route_root(method, API_BASE + path)


def route_root_prefix(method, prefix):
    def register(handler):
        PREFIX_ROUTES.append((method, prefix, handler))
        return handler
    return register


def find_handler(method, path):
    handler = ROUTES.get((method, path))
    if handler:
        return handler
    for route_method, prefix, prefix_handler in PREFIX_ROUTES:
        if route_method == method and path.startswith(prefix):
            return prefix_handler
    return None


def error_reply(status, message):
    return {"status": status, "json": {"message": message}}


def sign_in_reply(email):
    return {"status": 200, "json": {
        "token": secrets.token_hex(32),
        "expires_at": int(time.time()) + SESSION_SECONDS,
        "email": email,
        "user": {"email": email, "display_name": email.split("@")[0]},
    }}


def body_text(request, name):
    body = request.json if isinstance(request.json, dict) else {}
    value = body.get(name, "")
    return value.strip() if isinstance(value, str) else ""


@route("POST", "/auth/login")
def auth_login(request):
    identifier = body_text(request, "identifier")
    if not identifier or not body_text(request, "password"):
        return error_reply(400, "Faltan el usuario o la contraseña.")
    email = identifier if "@" in identifier else identifier + "@example.com"
    return sign_in_reply(email)


@route("POST", "/auth/start")
def auth_start(request):
    if "@" not in body_text(request, "email"):
        return error_reply(400, "Email no valido.")
    return {"status": 200, "json": {"challenge_id": secrets.token_hex(16), "expires_in": 600}}


@route("POST", "/auth/verify")
def auth_verify(request):
    code = body_text(request, "code")
    if not body_text(request, "challenge_id") or len(code) != 8 or not code.isdigit():
        return error_reply(400, "Codigo no valido.")
    return sign_in_reply("user@example.com")


@route("POST", "/auth/logout")
def auth_logout(request):
    return {"status": 200, "json": {"revoked": True}}


@route("GET", "/library")
def library(request):
    return {"status": 200, "json": {"products": []}}
