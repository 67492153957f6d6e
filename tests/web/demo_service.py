"""The demo service serving the web app, on a free loopback port."""

import os
import re
import subprocess
import tempfile
import time


class DemoService:
    def __init__(self, binary, web_dir):
        self.folder = tempfile.mkdtemp(prefix="telva-web-demo-")
        self.log_path = os.path.join(self.folder, "demo.log")
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(
            [binary, "--port", "0", "--db", os.path.join(self.folder, "demo.db"), "--web", web_dir],
            stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        self.port = None
        while self.port is None:
            found = re.search(r"^listening on 127\.0\.0\.1:(\d+)", open(self.log_path).read(), re.M)
            if found:
                self.port = int(found.group(1))
            elif self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the demo service did not start:\n" + open(self.log_path).read())
            else:
                time.sleep(0.05)
        self.url = "http://127.0.0.1:%d/" % self.port

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
