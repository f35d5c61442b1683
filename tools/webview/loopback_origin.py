"""websockify plugin for run.sh's browser view on 127.0.0.1, which has no password: it lets
in only WebSockets opened by a page served from this machine's loopback (on any port, so that
an SSH tunnel works). Browsers let any page open a WebSocket to 127.0.0.1, so without it a
page from elsewhere, or a name rebound to 127.0.0.1, could drive the program.
Used as: websockify --auth-plugin loopback_origin.LoopbackOrigin (this folder on PYTHONPATH)."""
import ipaddress
from urllib.parse import urlsplit

from websockify.auth_plugins import AuthenticationError


def loopback(host):
    if host == "localhost":
        return True
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return False


class LoopbackOrigin:
    def __init__(self, src=None):
        pass

    def authenticate(self, headers, target_host, target_port):
        origin = headers.get("Origin")
        # a client that sends no origin is no browser page, and could reach the port anyway
        if origin is None:
            return
        try:
            parts = urlsplit(origin)
            scheme, host = parts.scheme, parts.hostname
        except ValueError:
            scheme = host = None
        if scheme not in ("http", "https") or not host or not loopback(host):
            raise AuthenticationError(log_msg="refused a page from " + origin,
                                      response_code=403, response_msg="Forbidden")
