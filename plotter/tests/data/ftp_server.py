"""A loopback FTP server for the upload tests (pyftpdlib).

ftp_server.py ROOT PORTFILE [CERTFILE KEYFILE]
Serves ROOT to the user "plot" (password "s3cret") on 127.0.0.1 at a free port, which it
writes to PORTFILE once it listens. With a certificate it requires TLS on the control and
data connections (explicit FTPS).
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, port_file = sys.argv[1], sys.argv[2]
    authorizer = DummyAuthorizer()
    authorizer.add_user("plot", "s3cret", root, perm="elradfmwMT")
    handler = FTPHandler
    if len(sys.argv) > 4:
        from pyftpdlib.handlers import TLS_FTPHandler
        handler = TLS_FTPHandler
        handler.certfile = sys.argv[3]
        handler.keyfile = sys.argv[4]
        handler.tls_control_required = True
        handler.tls_data_required = True
    handler.authorizer = authorizer
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    with open(port_file + ".tmp", "w") as f:
        f.write(str(port))
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
