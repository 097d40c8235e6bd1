"""The demo account's membership: an active Club PLUS plan paid a month ahead that includes
Kalbrin Pro (owned, and older on the demo computer, so its update shows), Nembra FX Pro and three
plug-ins the account has not bought, which the Club page offers to install through "/club/downloads".
"""

import time

import demo
import endpoints

DAY = 86400

# Plug-ins the account has only through the membership: listed by the library, not owned.
CLUB_ONLY_PRODUCTS = {
    "tolvak-krd-lumbra": {"version": "1.4.2", "bundles": ["KRD Lumbra"], "included": True},
    "tolvak-krd-grivel": {"version": "2.0.3", "bundles": ["KRD Grivel"], "included": True},
    "tolvak-torvine": {"version": "1.1.0", "bundles": ["Tolvak Torvine"], "included": True},
}

INCLUDED = ["kalbrin_pro", "tolvak-nembra-fx-pro", *CLUB_ONLY_PRODUCTS]

PLANS = [
    {"plan": "club", "price_minor": 999, "currency": "EUR", "interval": "month", "tax_included": True},
    {"plan": "plus", "price_minor": 1499, "currency": "EUR", "interval": "month", "tax_included": True},
]

# Short names of the demo's members' videos, which the Club page lists on one line.
EXCLUSIVE_CONTENT = [{"name": "Primeros pasos"}, {"name": "Cadenas de voces"}, {"name": "Sesión en directo"}]


def install(folder):
    demo.DEMO_PRODUCTS.update(CLUB_ONLY_PRODUCTS)
    for slug in CLUB_ONLY_PRODUCTS:
        path = demo.write_package(folder, slug)
        endpoints.route_root("GET", "/files/%s.zip" % slug)(package_handler(path))

    @endpoints.route("GET", "/club")
    def demo_club(request):
        if not demo.signed_in(request):
            return endpoints.error_reply(401, "Inicia sesión de nuevo.")
        return {"status": 200, "json": {
            "available": True, "state": "active", "plan": "plus",
            "paid_through": int(time.time()) + 30 * DAY,
            "plans": PLANS, "products": INCLUDED, "exclusive_content": EXCLUSIVE_CONTENT,
        }}

    @endpoints.route("GET", "/club/prices")
    def demo_prices(request):
        return {"status": 200, "json": {"available": True, "plans": PLANS}}

    @endpoints.route("GET", "/club/downloads")
    def demo_club_download(request):
        if not demo.signed_in(request):
            return endpoints.error_reply(401, "Inicia sesión de nuevo.")
        slug = request.params.get("product", [""])[0]
        if slug not in INCLUDED or request.params.get("platform", [""])[0] != "windows":
            return endpoints.error_reply(403, "Este producto no está incluido en tu suscripción.")
        version = demo.DEMO_PRODUCTS[slug]["version"]
        return {"status": 200, "json": {
            "platform": "windows", "product": slug, "current_version": version,
            "downloads": [{"filename": slug + ".zip", "version": version,
                           "url": "https://%s/files/%s.zip" % (demo.request_host(request), slug)}],
        }}


def package_handler(path):
    def handler(request):
        return {"status": 200, "file": path, "content_type": "application/zip"}
    return handler


