"""The Debian package CPack builds: its control fields and where it puts the programs, the entry and the icons."""

import glob
import os
import re
import subprocess
import tempfile
import unittest

APPLICATION_ID = "com.orbel.Zizeriv"


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        build = os.environ["ORBEL_BUILD_DIR"]
        subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                        "-B", cls.folder.name], check=True, capture_output=True, cwd=build)
        packages = glob.glob(os.path.join(cls.folder.name, "*.deb"))
        assert len(packages) == 1, packages
        cls.package = packages[0]

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_control_fields_declare_the_runtime_dependencies(self):
        info = subprocess.run(["dpkg-deb", "--info", self.package], capture_output=True, text=True,
                              check=True).stdout
        fields = dict(re.findall(r"^ (\w[\w-]*): (.*)$", info, re.M))
        self.assertEqual(fields["Package"], "orbel")
        self.assertRegex(fields["Version"], r"^\d+\.\d+\.\d+")
        self.assertEqual(fields["Architecture"], subprocess.run(["dpkg", "--print-architecture"],
                                                                capture_output=True, text=True).stdout.strip())
        depends = [d.strip().split(" ")[0] for d in fields["Depends"].split(",")]
        for library in ("libgtk-3-0", "libwebkit2gtk-4.1-0", "libsoup-3.0-0", "libsecret-1-0",
                        "libayatana-appindicator3-1", "libsqlite3-0", "libtesseract5", "tesseract-ocr-eng"):
            self.assertIn(library, depends)
        self.assertIn("gnome-keyring", fields["Recommends"])

    def test_contents_put_programs_entry_and_icons_where_the_desktop_looks(self):
        listing = subprocess.run(["dpkg-deb", "--contents", self.package], capture_output=True, text=True,
                                 check=True).stdout
        files = {line.split()[-1].lstrip(".") : line.split()[0] for line in listing.splitlines()}
        for program in ("orbel", "orbel-launch", "orbel-devservice"):
            self.assertEqual(files.get(f"/usr/bin/{program}"), "-rwxr-xr-x", program)
        self.assertIn(f"/usr/share/applications/{APPLICATION_ID}.desktop", files)
        for size in (16, 22, 24, 32, 48, 64, 128, 256, 512):
            self.assertIn(f"/usr/share/icons/hicolor/{size}x{size}/apps/{APPLICATION_ID}.png", files)
        self.assertIn(f"/usr/share/icons/hicolor/scalable/apps/{APPLICATION_ID}.svg", files)
        self.assertIn(f"/usr/share/icons/hicolor/symbolic/apps/{APPLICATION_ID}-symbolic.svg", files)
        # GNOME Shell loads an extension only from a folder named after its uuid.
        for module in ("metadata.json", "extension.js", "gesture.js", "placement.js", "service.js", "shell.js"):
            self.assertEqual(files.get(f"/usr/share/gnome-shell/extensions/zizeriv@orbel.com/{module}"), "-rw-r--r--",
                             module)
        self.assertFalse([f for f in files if "stamp" in f or f.startswith("/usr/local")])

        entry = subprocess.run(["dpkg-deb", "--fsys-tarfile", self.package], capture_output=True, check=True).stdout
        extracted = subprocess.run(["tar", "-xO", f"./usr/share/applications/{APPLICATION_ID}.desktop"],
                                   input=entry, capture_output=True, check=True).stdout.decode()
        self.assertIn('Exec="/usr/bin/orbel-launch"\n', extracted)


if __name__ == "__main__":
    unittest.main()
