#!/usr/bin/python3
"""A stand-in for the results server's upload script, for the upload tests: HTTPS on
127.0.0.1 with the certificate it is given, one scripted answer per request, every request's
headers and body recorded byte for byte. Prints its port once it listens; runs until killed.

    upload_server.py CERT KEY RECORD_DIR ANSWER...

CERT and KEY "-" serve plain HTTP instead (a server the client must not talk to).

Each ANSWER serves one request in turn (the last one serves any further requests):
  ok-token   status="ok" with the token T0k3n-42 and a status message
  ok-done    status="ok" with the status message "Uploaded as 42"
  no-ok      a status message without status="ok"
  refuse     status="fail" with the status message "Token expired"
  error      HTTP 500
  silent     reads the request, never answers
  cut        reads half of the body, then drops the connection
"""
import http.server
import os
import socket
import ssl
import sys
import time

ANSWERS = {
    "ok-token": (200, '<response status="ok"><token>T0k3n-42</token><statusmsg>Ready</statusmsg></response>'),
    "ok-done": (200, '<response status="ok"><statusmsg>Uploaded as 42</statusmsg></response>'),
    "no-ok": (200, '<response status=ok><statusmsg>Unknown key</statusmsg></response>'),
    "refuse": (200, '<response status="fail"><statusmsg>Token expired</statusmsg></response>'),
    "error": (500, '<response status="ok"><token>T</token><statusmsg>Internal error</statusmsg></response>'),
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    count = 0

    def log_message(self, *args):
        pass

    def do_POST(self):
        server = self.server
        index = Handler.count
        Handler.count += 1
        answer = server.answers[min(index, len(server.answers) - 1)]
        length = int(self.headers.get("Content-Length", "0"))
        prefix = os.path.join(server.record, "request-%d" % (index + 1))
        with open(prefix + ".headers", "w", encoding="utf-8") as f:
            f.write("%s %s %s\n" % (self.command, self.path, self.request_version))
            for name, value in self.headers.items():
                f.write("%s: %s\n" % (name, value))
        if answer == "cut":
            self.rfile.read(length // 2)
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True
            return
        body = self.rfile.read(length)
        with open(prefix + ".body", "wb") as f:
            f.write(body)
        if answer == "silent":
            time.sleep(3600)
        status, text = ANSWERS[answer]
        data = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def main():
    cert, key, record = sys.argv[1:4]
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    server.answers = sys.argv[4:]
    server.record = record
    if cert != "-":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
