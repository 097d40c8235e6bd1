#!/usr/bin/env python3
"""Local HTTPS backend for the tests (standard library only).

Serves real TLS on 127.0.0.1 with a certificate of its own test CA, generated with the openssl
tool into the work folder at start. Prints one JSON line when it listens:
    {"port": 43123, "base_url": "https://127.0.0.1:43123/wp-json/krd-center/v1", "ca_file": "..."}

Control, all through files in the work folder:
  rules.json       read at every request: a list of rules; the first that matches answers,
                   else the default handler of endpoints.py, else 404.
  requests.jsonl   one JSON line per request received, written before it is answered:
                   {"method", "path", "query", "headers": [[name, value], ...], "body",
                    "connection": number of the connection it came on (1, 2, ... in order of
                    acceptance), "tls_resumed": whether that connection resumed a TLS session}

A rule (every key but "id" and "path" optional):
  id             unique number, used to count the uses of "times"
  path           path from the root, without the query ("/wp-json/krd-center/v1/library")
  method         matches any method when absent
  times          uses before the rule is spent; always applies when absent
  status         200 by default
  json           body: this value as JSON text
  message        body: {"message": this text}
  body           body: this text, sent as UTF-8
  body_size      body: exactly this many bytes; valid JSON ({"products":[],"pad":"xx..."}) when
                 the size allows, else filler
  file           body: this file, streamed
  bytes          body: these bytes (from a handler of endpoints_*.py only; JSON has no bytes)
  content_type   the Content-Type; null sends none. Defaults: JSON bodies application/json,
                 "body" text/plain, filler and files application/octet-stream
  headers        extra headers, [[name, value], ...], sent in this order after Content-Length
  content_length announced length instead of the real one (the body is sent whole, then the
                 connection is closed); null announces none
  stall_after    send this many body bytes, then hang until "stall_seconds" or the server ends
  silent         read the request and never answer (until "stall_seconds" or the server ends)
  stall_seconds  bound of a stall or silence
  keep_alive     true: the connection stays open for the next request (unless the client asked
                 to close it); without it every reply ends its connection ("Connection: close")
  hang_up        with keep_alive: the reply still reads as kept alive, but the server closes the
                 connection right after it, as one whose idle time-out has run out
  interim        interim replies sent before the final one: [[status, [[name, value], ...]], ...]
                 (say [[100, []], [103, [["Link", "</a.css>; rel=preload"]]]])
  trickle_bytes_per_second  send the body at this rate, a tenth of a second's worth at a time

The ready line also names "misnamed_port": a second port with the same rules and record whose
certificate comes from the same test CA but is issued for another host name (MISNAMED_HOST).

Started by a program that is not its parent (a Windows test program under Wine):
  --ready-file F  the ready line is also written to F, in one step, once the server listens
  --ca-folder D   the test CA is kept in D and reused by every server started with it (Wine's
                  chain engine reads the root store once per process, so a program trusts one CA)
  --lifeline      the ready line names "lifeline_port" and "lifeline_token": the server ends when
                  the connection that sent the token first closes, or when none has come within
                  LIFELINE_WAIT_SECONDS. Other connections to the port are closed: the port may be
                  one that another program still takes for a closed one

Standalone: server.py --demo [--port N] [--sessions FILE] serves the demo data and prints its base
URL and CA; its port is DEMO_PORT unless another is given, or any free one when that is taken, and
with --sessions the signed-in sessions outlive the run.
"""

import argparse
import errno
import glob
import importlib
import itertools
import json
import os
import secrets
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import endpoints

# Each area of the API keeps its default replies in a module of its own, endpoints_AREA.py.
for module_path in sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "endpoints_*.py"))):
    importlib.import_module(os.path.splitext(os.path.basename(module_path))[0])

STOPPING = threading.Event()
CONNECTION_NUMBERS = itertools.count(1)
HANDSHAKE_TIMEOUT_SECONDS = 30


def run_openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


CURVE = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]

# The host the misnamed port's certificate is issued for: trusted CA, wrong name.
MISNAMED_HOST = "other-host.example"


def make_certificates(folder, ca_folder):
    """A throw-away CA in ca_folder (unless one is there already) and a server certificate for
    127.0.0.1 and localhost. The address is also a DNS name: Wine's WinINet matches a host only
    against the DNS names."""
    ca_key, ca_file = os.path.join(ca_folder, "ca.key"), os.path.join(ca_folder, "ca.pem")
    if not os.path.exists(ca_file):
        sign_until_wine_reads(ca_file, lambda: run_openssl(
            "req", "-x509", *CURVE, "-keyout", ca_key, "-out", ca_file, "-days", "2",
            "-subj", "/CN=KRD Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign"))
    cert, key = issue_certificate(folder, ca_folder, "server", "127.0.0.1", "IP:127.0.0.1,DNS:localhost,DNS:127.0.0.1")
    return ca_file, cert, key


def issue_certificate(folder, ca_folder, name, common_name, subject_alt_names):
    """A server certificate signed by the test CA of ca_folder."""
    ca_key, ca_file = os.path.join(ca_folder, "ca.key"), os.path.join(ca_folder, "ca.pem")
    key, csr, cert = (os.path.join(folder, name + suffix) for suffix in (".key", ".csr", ".pem"))
    extensions = os.path.join(folder, name + ".ext")
    run_openssl("req", *CURVE, "-keyout", key, "-out", csr, "-subj", "/CN=" + common_name)
    with open(extensions, "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=serverAuth\nsubjectAltName=%s\n" % subject_alt_names)
    sign_until_wine_reads(cert, lambda: run_openssl(
        "x509", "-req", "-in", csr, "-CA", ca_file, "-CAkey", ca_key, "-set_serial",
        str(int.from_bytes(os.urandom(8), "big")), "-days", "2", "-out", cert, "-extfile", extensions))
    return cert, key


def sign_until_wine_reads(cert_file, sign):
    """Wine's crypt32 drops the leading zero bytes of the two numbers of an ECDSA signature and then
    refuses it: one certificate in 128 would fail to verify under Wine. Signs again until both
    numbers fill their 32 bytes."""
    sign()
    while not signature_numbers_fill(cert_file, 32):
        sign()


def der_elements(data):
    """The (tag, contents) of the DER elements that follow one another in data."""
    elements, i = [], 0
    while i < len(data):
        tag, length, i = data[i], data[i + 1], i + 2
        if length & 0x80:
            count = length & 0x7F
            length, i = int.from_bytes(data[i:i + count], "big"), i + count
        elements.append((tag, data[i:i + length]))
        i += length
    return elements


def signature_numbers_fill(cert_file, size):
    """Whether both numbers (r and s) of the certificate's ECDSA signature take `size` bytes."""
    with open(cert_file, encoding="ascii") as f:
        (_, certificate), = der_elements(ssl.PEM_cert_to_DER_cert(f.read()))
    _, _, (_, signature) = der_elements(certificate)
    (_, numbers), = der_elements(signature[1:])  # after the bit string's count of unused bits
    return all(len(number.lstrip(b"\0")) == size for _, number in der_elements(numbers))


def tls_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


class Request:
    def __init__(self, method, target, headers, body):
        parsed = urllib.parse.urlsplit(target)
        self.method = method
        self.path = parsed.path
        self.query = parsed.query
        self.params = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
        self.headers = headers
        self.body = body
        try:
            self.json = json.loads(body.decode("utf-8")) if body else None
        except ValueError:
            self.json = None

    def record(self):
        return {"method": self.method, "path": self.path, "query": self.query,
                "headers": [[name, value] for name, value in self.headers],
                "body": self.body.decode("utf-8", errors="replace")}


class Control:
    """The rules and the request record in the work folder."""

    def __init__(self, folder):
        self.rules_file = os.path.join(folder, "rules.json")
        self.record_file = os.path.join(folder, "requests.jsonl")
        self.lock = threading.Lock()
        self.uses = {}

    def record(self, request, connection):
        line = json.dumps({**request.record(), **connection}, ensure_ascii=False) + "\n"
        with self.lock, open(self.record_file, "a", encoding="utf-8") as f:
            f.write(line)

    def take_rule(self, request):
        with self.lock:
            for rule in self.read_rules():
                if rule.get("path") != request.path:
                    continue
                if rule.get("method") not in (None, request.method):
                    continue
                rule_id = rule.get("id")
                used = self.uses.get(rule_id, 0)
                if "times" in rule and used >= rule["times"]:
                    continue
                self.uses[rule_id] = used + 1
                return rule
        return None

    def read_rules(self):
        try:
            with open(self.rules_file, encoding="utf-8") as f:
                rules = json.load(f)
        except (OSError, ValueError):
            return []
        return rules if isinstance(rules, list) else []


def json_of_size(size):
    """Valid JSON text of exactly `size` bytes when size allows it, else filler of that size."""
    head, tail = '{"products":[],"pad":"', '"}'
    if size < len(head) + len(tail):
        return b"x" * size
    return (head + "x" * (size - len(head) - len(tail)) + tail).encode("ascii")


class Body:
    """What a reply sends after its headers: bytes in memory or a file streamed from disk."""

    def __init__(self, data=b"", path=None):
        self.data = data
        self.path = path

    def size(self):
        return os.path.getsize(self.path) if self.path else len(self.data)

    def chunks(self):
        if not self.path:
            yield self.data
            return
        with open(self.path, "rb") as f:
            while True:
                block = f.read(65536)
                if not block:
                    return
                yield block


def body_of(reply):
    """The body of a reply and its default Content-Type."""
    if "file" in reply:
        return Body(path=reply["file"]), "application/octet-stream"
    if "bytes" in reply:
        return Body(reply["bytes"]), "application/octet-stream"
    if "body_size" in reply:
        data = json_of_size(reply["body_size"])
        return Body(data), "application/json" if data.startswith(b"{") else "application/octet-stream"
    if "body" in reply:
        return Body(reply["body"].encode("utf-8")), "text/plain; charset=utf-8"
    if "json" in reply:
        return Body(json.dumps(reply["json"], ensure_ascii=False).encode("utf-8")), "application/json"
    if "message" in reply:
        return Body(json.dumps({"message": reply["message"]}, ensure_ascii=False).encode("utf-8")), \
            "application/json"
    return Body(), None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "KRDTestBackend"
    disable_nagle_algorithm = True  # a kept connection must not hold the body back for an ACK

    def setup(self):
        self.request.settimeout(HANDSHAKE_TIMEOUT_SECONDS)
        self.request = self.server.tls.wrap_socket(self.request, server_side=True)
        self.request.settimeout(None)
        self.connection_facts = {"connection": next(CONNECTION_NUMBERS), "tls_resumed": self.request.session_reused}
        super().setup()

    def log_message(self, *args):
        pass

    def handle_one_request(self):
        self.close_connection = True
        self.raw_requestline = self.rfile.readline(65537)
        if not self.raw_requestline or not self.parse_request():
            return
        client_closes = self.close_connection
        self.close_connection = True  # one request per connection, unless a rule keeps it
        length = int(self.headers.get("Content-Length") or 0)
        request = Request(self.command, self.path, self.headers.items(), self.rfile.read(length))
        control = self.server.control
        control.record(request, self.connection_facts)
        rule = control.take_rule(request)
        if rule is None:
            handler = endpoints.find_handler(request.method, request.path)
            reply = handler(request) if handler else endpoints.error_reply(404, "No route.")
        else:
            reply = rule
        self.answer(reply)
        if reply.get("keep_alive") and not reply.get("hang_up") and not client_closes:
            self.close_connection = False

    def answer(self, reply):
        if reply.get("silent"):
            STOPPING.wait(reply.get("stall_seconds"))
            return
        body, default_type = body_of(reply)
        content_type = reply.get("content_type", default_type)
        length = reply.get("content_length", body.size())
        for status, headers in reply.get("interim", []):
            self.send_response_only(status)
            for name, value in headers:
                self.send_header(name, value)
            self.end_headers()
        self.send_response_only(reply.get("status", 200))
        if content_type:
            self.send_header("Content-Type", content_type)
        if length is not None:
            self.send_header("Content-Length", str(length))
        for name, value in reply.get("headers", []):
            self.send_header(name, value)
        if not reply.get("keep_alive"):
            self.send_header("Connection", "close")
        self.end_headers()
        if "trickle_bytes_per_second" in reply:
            self.trickle_body(body, reply["trickle_bytes_per_second"])
        else:
            self.send_body(body, reply.get("stall_after"))
        if "stall_after" in reply:
            STOPPING.wait(reply.get("stall_seconds"))

    def send_body(self, body, limit):
        remaining = limit
        for chunk in body.chunks():
            if remaining is not None:
                chunk = chunk[:remaining]
                remaining -= len(chunk)
            if chunk:
                self.wfile.write(chunk)
            if remaining == 0:
                break
        self.wfile.flush()


    def trickle_body(self, body, bytes_per_second):
        """Sends the body a tenth of a second's worth at a time, never finishing faster."""
        piece = max(1, bytes_per_second // 10)
        for chunk in body.chunks():
            for start in range(0, len(chunk), piece):
                if STOPPING.wait(0.1):
                    return
                self.wfile.write(chunk[start:start + piece])
                self.wfile.flush()


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, folder, ca_folder=None):
        super().__init__(("127.0.0.1", port), Handler)
        self.control = Control(folder)
        ca_folder = ca_folder or folder
        self.ca_file, cert, key = make_certificates(folder, ca_folder)
        self.tls = tls_context(cert, key)
        self.misnamed = MisnamedServer(self, issue_certificate(folder, ca_folder, "misnamed", MISNAMED_HOST, "DNS:" + MISNAMED_HOST))

    def handle_error(self, request, client_address):
        pass  # clients that refuse the certificate or hang up are part of the tests


class MisnamedServer(ThreadingHTTPServer):
    """A second port with the same rules and record, whose certificate comes from the trusted test
    CA but names another host: a client that checks host names never gets a request through."""
    daemon_threads = True

    def __init__(self, main_server, certificate):
        super().__init__(("127.0.0.1", 0), Handler)
        self.control = main_server.control
        self.tls = tls_context(*certificate)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def handle_error(self, request, client_address):
        pass


def end_with_parent():
    """A test program or start script that ends must not leave its backend behind."""
    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


# The demo's port stays the same from start to start: the application keys its stored session
# by the backend's URL, so a new port would sign the user out.
DEMO_PORT = 47843


def demo_server(port, folder):
    try:
        return Server(port, folder)
    except OSError as error:
        if error.errno != errno.EADDRINUSE:
            raise
    print("Port %d is taken: the demo listens on another one, so a stored session is not restored." % port)
    return Server(0, folder)


LIFELINE_WAIT_SECONDS = 30
LIFELINE_TOKEN_SECONDS = 5


def end_with_lifeline():
    """The program that started the server holds a connection to this port while it needs it; a
    program that crashes drops it too. That connection first sends the token: a free port that
    another test connects to in order to be refused may have become this one, and a stranger's
    connection that closes must not end the server. Returns the port and the token."""
    listener = socket.create_server(("127.0.0.1", 0))
    token = secrets.token_hex(16).encode("ascii")
    owned = threading.Event()

    def hold(connection):
        with connection:
            try:
                connection.settimeout(LIFELINE_TOKEN_SECONDS)
                if receive_exactly(connection, len(token)) != token:
                    return
            except OSError:
                return
            owned.set()
            listener.close()
            connection.settimeout(None)
            try:
                while connection.recv(4096):
                    pass
            except OSError:
                pass
        os._exit(0)

    def watch():
        deadline = time.monotonic() + LIFELINE_WAIT_SECONDS
        try:
            while not owned.is_set():
                listener.settimeout(max(0.0, deadline - time.monotonic()))
                connection, _ = listener.accept()
                threading.Thread(target=hold, args=(connection,), daemon=True).start()
        except OSError:
            if not owned.is_set():
                os._exit(0)

    threading.Thread(target=watch, daemon=True).start()
    return listener.getsockname()[1], token.decode("ascii")


def receive_exactly(connection, size):
    """Up to `size` bytes: fewer only when the peer closed first."""
    data = b""
    while len(data) < size:
        block = connection.recv(size - len(data))
        if not block:
            break
        data += block
    return data


def write_in_one_step(path, text):
    with open(path + ".part", "w") as f:
        f.write(text)
    os.replace(path + ".part", path)


def main():
    parser = argparse.ArgumentParser(description="HTTPS test backend of KRD Software Center")
    parser.add_argument("--workdir", help="folder for certificates, rules and the request record")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--demo", action="store_true", help="serve the demo data for a manual run")
    parser.add_argument("--sessions", help="demo: keep the signed-in sessions in this file across starts")
    parser.add_argument("--ready-file", help="also write the ready line to this file")
    parser.add_argument("--ca-folder", help="keep the test CA here, and reuse the one already there")
    parser.add_argument("--lifeline", action="store_true", help="end when the lifeline connection closes")
    args = parser.parse_args()

    folder = args.workdir or tempfile.mkdtemp(prefix="krd-backend-")
    endpoints.WORK_FOLDER = folder
    lifeline = end_with_lifeline() if args.lifeline else end_with_parent()
    if args.demo:
        import demo
        demo.install(folder, args.sessions)
        server = demo_server(args.port or DEMO_PORT, folder)
    else:
        server = Server(args.port, folder, args.ca_folder)
    port = server.server_address[1]
    base_url = "https://127.0.0.1:%d%s" % (port, endpoints.API_BASE)
    if args.demo:
        print("KRD test backend listening.\n  KRD_CENTER_API_URL=%s\n  SSL_CERT_FILE=%s" % (base_url, server.ca_file))
    else:
        ready = {"port": port, "base_url": base_url, "ca_file": server.ca_file,
                 "misnamed_port": server.misnamed.server_address[1]}
        if lifeline:
            ready["lifeline_port"], ready["lifeline_token"] = lifeline
        print(json.dumps(ready))
        if args.ready_file:
            write_in_one_step(args.ready_file, json.dumps(ready) + "\n")
    sys.stdout.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        STOPPING.set()


if __name__ == "__main__":
    main()
