"""Default replies of the membership area: "/club" (the signed-in account's membership) and
"/club/prices" (the plans, for a signed-out window).

Each reply is one of the memberships and one of the plan sets below, chosen by name with
POST /test/club {"membership": NAME, "plans": NAME} (either key may be left out; the reply
names the selection now in force). Until then: the membership "active" and the plans "with_tax".
Dates are worked out at each request, so "active" is always paid a month ahead.
"""

import threading
import time

import endpoints

DAY = 86400

INCLUDED_PRODUCTS = ["kalbrin_pro", "tolvak-krd-lumbra", "tolvak-nembra-fx-pro"]
EXCLUSIVE_CONTENT = [{"name": "Masterclass Nembra X Pro"}, {"name": "Presets de Kalbrin"}]


def club_plan(price_minor, currency="EUR", tax_included=True, plan="club"):
    return {"plan": plan, "price_minor": price_minor, "currency": currency, "interval": "month",
            "tax_included": tax_included}


PLAN_SETS = {
    "with_tax": [club_plan(999), club_plan(1499, plan="plus")],
    "without_tax": [club_plan(826, tax_included=False), club_plan(1239, tax_included=False, plan="plus")],
    "usd": [club_plan(1099, currency="USD"), club_plan(1599, currency="USD", plan="plus")],
    "mixed": [club_plan(999, currency="USD"), club_plan(899), club_plan(1399, currency="GBP", plan="plus")],
    "none": [],
}


def membership(state, paid_days, plan="club", available=True):
    """A membership whose paid period ends paid_days from now (None: never paid)."""
    def reply():
        paid_through = 0 if paid_days is None else int(time.time()) + paid_days * DAY
        body = {"available": available, "state": state, "plan": plan, "paid_through": paid_through,
                "products": list(INCLUDED_PRODUCTS) if state in ("active", "pending_cancel") else []}
        if plan == "plus":
            body["exclusive_content"] = list(EXCLUSIVE_CONTENT)
        return body
    return reply


MEMBERSHIPS = {
    "active": membership("active", 30),
    "active_plus": membership("active", 30, plan="plus"),
    "pending_cancel": membership("pending_cancel", 10),
    "expired": membership("expired", -5),
    "expired_never_paid": membership("expired", None),
    "suspended": membership("suspended", -1),
    "none": membership("none", None),
    "unavailable": membership("unavailable", 30, available=False),
    "active_but_unavailable": membership("active", 30, available=False),
}

selection = {"membership": "active", "plans": "with_tax"}
selection_lock = threading.Lock()


def selected():
    with selection_lock:
        return dict(selection)


def has_bearer(request):
    return any(name.lower() == "authorization" and value.startswith("Bearer ") for name, value in request.headers)


@endpoints.route("GET", "/club")
def club(request):
    if not has_bearer(request):
        return endpoints.error_reply(401, "Inicia sesión de nuevo.")
    chosen = selected()
    body = MEMBERSHIPS[chosen["membership"]]()
    body["plans"] = PLAN_SETS[chosen["plans"]]
    return {"status": 200, "json": body}


@endpoints.route("GET", "/club/prices")
def club_prices(request):
    return {"status": 200, "json": {"available": True, "plans": PLAN_SETS[selected()["plans"]]}}


@endpoints.route("POST", "/test/club")
def choose(request):
    wanted = request.json if isinstance(request.json, dict) else {}
    if wanted.get("membership", "active") not in MEMBERSHIPS or wanted.get("plans", "with_tax") not in PLAN_SETS:
        return endpoints.error_reply(400, "No such membership or plan set.")
    with selection_lock:
        selection.update({key: wanted[key] for key in ("membership", "plans") if key in wanted})
        return {"status": 200, "json": dict(selection)}
