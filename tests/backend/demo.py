"""Demo data for a manual run of the backend (server.py --demo): an account that owns a few products."""

import endpoints

DEMO_PRODUCTS = [
    {"slug": "tolvak-nembra-x-pro", "name": "Nembra X Pro", "kind": "full", "owned": True,
     "current_version": "3.0.18"},
    {"slug": "kalbrin_pro", "name": "Kalbrin Pro", "kind": "full", "owned": True,
     "current_version": "1.0.54"},
]


def install():
    @endpoints.route("GET", "/library")
    def demo_library(request):
        return {"status": 200, "json": {"products": DEMO_PRODUCTS}}
