#!/usr/bin/python3
"""The app as a screen reader meets it: the real `telva` binary on the demo
service, read and driven only through the desktop accessibility bus (AT-SPI,
with pyatspi), never through the mouse or keyboard.

  accessibility_atspi.py <telva> <telva-demo-service> <scratch dir>

Run inside an X display and a D-Bus session of its own (accessibility_xvfb.sh).
Writes the accessible trees it read to <scratch>/tree-*.txt.
"""

import os
import re
import shutil
import sqlite3
import subprocess
import sys
import time

import pyatspi

TELVA, SERVICE, SCRATCH = sys.argv[1:4]
STUDENT, STUDENT_PASSWORD = "lmartinez", "Estudiante1*"
TEACHER, TEACHER_PASSWORD = "cperez", "Docente1*"
STUDENT_OPTIONS = ["Horario de clases", "Semáforo académico", "Promedios", "Resumen académico",
                   "Actualizar datos", "Pagos", "Notas", "Matrícula"]

processes = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    for name in sorted(os.listdir(SCRATCH)):
        if name.endswith(".log"):
            with open(os.path.join(SCRATCH, name), errors="replace") as log:
                lines = [l for l in log.read().splitlines() if not l.startswith("{")]
            print("--- " + name + "\n" + "\n".join(lines[-40:]), file=sys.stderr)
    stop()
    sys.exit(1)


def stop():
    for p in processes:
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


def wait_for(what, probe, seconds=30):
    """Polls probe() every 0.1 s until it gives something true: waiting on the app, never a fixed sleep."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = probe()
        except Exception:  # the tree changed under a query: ask again
            value = None
        if value:
            return value
        time.sleep(0.1)
    fail("timed out waiting for " + what + "\n" + dump(app) if app else "timed out waiting for " + what)


# ---- reading the tree

def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def states(node):
    s = node.getState()
    out = [word for state, word in ((pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_PRESSED, "pressed"),
                                    (pyatspi.STATE_CHECKED, "checked"), (pyatspi.STATE_ENABLED, None),
                                    (pyatspi.STATE_SHOWING, None)) if word and s.contains(state)]
    if not s.contains(pyatspi.STATE_ENABLED):
        out.append("disabled")
    if not s.contains(pyatspi.STATE_SHOWING):
        out.append("offscreen")
    return out


def dump(root, depth=0):
    root.clearCache()
    line = "  " * depth + root.getRoleName() + ' "' + (root.name or "") + '"'
    s = states(root)
    if s:
        line += " [" + " ".join(s) + "]"
    if root.description:
        line += " (" + root.description + ")"
    lines = [line]
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is not None:
            lines.append(dump(child, depth + 1))
    return "\n".join(lines)


def find(role, name=None, match=None, root=None):
    """The first node of that role name, named `name` (or whose name matches `match`)."""
    root = root or app
    root.clearCache()
    for node in walk(root):
        if node.getRoleName() != role:
            continue
        if name is not None and node.name != name:
            continue
        if match is not None and not re.search(match, node.name or ""):
            continue
        return node
    return None


def find_all(role, root=None):
    root = root or app
    root.clearCache()
    return [n for n in walk(root) if n.getRoleName() == role]


def settled():
    """No screen change runs: the window is not busy."""
    frame = app.getChildAtIndex(0)
    frame.clearCache()
    return not frame.getState().contains(pyatspi.STATE_BUSY)


def do(node, action):
    wait_for("the screen change to end", settled)
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        fail('"%s" offers %s, not %s' % (node.name, names, action))
    actions.doAction(names.index(action))


def attendance_rows():
    """The attendance the demo service keeps: (id_horario, fecha, id_alum_programa, asistió, tarde, excusa)."""
    with sqlite3.connect(os.path.join(SCRATCH, "demo.db")) as db:
        return set(db.execute("SELECT id_horario, fecha, id_alum_programa, ind_asistencia, ind_llegada_tarde, "
                              "ind_excusa FROM asistencias"))


def window_name():
    frame = app.getChildAtIndex(0)
    frame.clearCache()
    return frame.name


def save(name):
    """Writes the window's tree once the screen change has ended (retried while rows still come and go)."""
    wait_for("the screen change to end", settled)
    text = wait_for("a whole tree of " + name, lambda: dump(app.getChildAtIndex(0)))
    with open(os.path.join(SCRATCH, "tree-" + name + ".txt"), "w") as out:
        out.write(text + "\n")


def service_log():
    with open(os.path.join(SCRATCH, "service.log")) as log:
        return log.read()


# ---- the service and the app

def start_service():
    log = open(os.path.join(SCRATCH, "service.log"), "w")
    processes.append(subprocess.Popen([SERVICE, "--port", "0", "--db", os.path.join(SCRATCH, "demo.db")],
                                      stdout=log, stderr=subprocess.STDOUT))

    def port():
        m = re.search(r"^listening on 127\.0\.0\.1:(\d+)", service_log(), re.M)
        return m and m.group(1)
    return wait_for("the demo service's port", port)


def start_app(run, port):
    data = os.path.join(SCRATCH, "documents-" + run)
    os.makedirs(data)
    env = dict(os.environ, TELVA_STATUS_URL="http://127.0.0.1:" + port,
               TELVA_PROJECT_URL="http://127.0.0.1:%s/demo/services" % port,
               TELVA_BEARER_TOKEN="0f1e2d3c4b5a69788796a5b4c3d2e1f0", TELVA_DATA_DIR=data,
               TELVA_TEMP_DIR=os.path.join(SCRATCH, "temp"), QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    log = open(os.path.join(SCRATCH, "telva-" + run + ".log"), "w")
    process = subprocess.Popen([TELVA], env=env, stdout=log, stderr=subprocess.STDOUT)
    processes.append(process)

    def registered():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.get_process_id() == process.pid and a.childCount > 0:
                return a
        return None
    return process, wait_for("the app on the accessibility bus", registered)


def sign_in(user, password):
    user_field = wait_for("the user name field", lambda: find("text", "Usuario"))
    password_field = wait_for("the password field", lambda: find("password text", "Contraseña"))
    user_field.queryEditableText().setTextContents(user)
    password_field.queryEditableText().setTextContents(password)
    wait_for("the typed user name", lambda: find("text", "Usuario").queryText().getText(0, -1) == user)
    do(find("push button", "Ingresar"), "Press")


def open_from_list(what, match):
    row = wait_for(what, lambda: find("list item", match=match))
    do(row, "Press")


# ---- the journey

shutil.rmtree(SCRATCH, ignore_errors=True)
os.makedirs(os.path.join(SCRATCH, "temp"))
app = None
port = start_service()
student_app, app = start_app("student", port)

# The login: both fields and the three buttons, by name.
wait_for("the login", lambda: find("password text", "Contraseña"))
for name in ("Ingresar", "Cambiar clave", "Olvidé mi clave"):
    button = wait_for('the button "%s"' % name, lambda: find("push button", name))
    if "Press" not in [button.queryAction().getName(i) for i in range(button.queryAction().nActions)]:
        fail('"%s" cannot be pressed' % name)
save("login")

# Text set through the accessible interface, "Ingresar" pressed through it: the menu.
sign_in(STUDENT, STUDENT_PASSWORD)
wait_for("the student menu", lambda: find("push button", "Notas"))
if "POST /demo/services/basf00/login/fetch/" + STUDENT + " 200" not in service_log():
    fail("the sign-in request did not go out")
wait_for("the menu to come to rest", settled)
wait_for("the eight options in order",
         lambda: [b.name for b in find_all("push button") if b.name in STUDENT_OPTIONS] == STUDENT_OPTIONS)
save("menu")

# The grades: the programs as rows with their texts; opening one opens its courses.
do(find("push button", "Notas"), "Press")
wait_for("the programs screen", lambda: window_name() == "TELVA: Notas" and settled())
programs = wait_for("the program list", lambda: find("list item", match="Programa .* / Pensum "))
program_list = programs.parent
if not re.search(r"\d+ filas?", program_list.description or ""):
    fail("the list does not tell its row count: %r" % program_list.description)
if "Estado: " not in programs.name:
    fail("a program row reads %r" % programs.name)
wait_for("the programs screen's title", lambda: window_name() == "TELVA: Notas")
save("notas")
do(programs, "Press")
wait_for("the course list", lambda: find("list item", match="Grupo: .*Fecha matrícula: "))
save("notas2")
student_app.terminate()
student_app.wait(10)

# The teacher's attendance: a checkbox reports its state and toggles through its action.
teacher_app, app = start_app("teacher", port)
sign_in(TEACHER, TEACHER_PASSWORD)
do(wait_for("the teacher menu", lambda: find("push button", "Asistencia de estudiantes")), "Press")
wait_for("the attendance classes", lambda: window_name() == "TELVA: Asistencia" and settled())
open_class = wait_for("an open class", lambda: next(
    (r for r in find_all("list item") if "registro cerrado" not in r.name and r.name), None))
closed = find("list item", match="registro cerrado$")
if closed is None:
    fail("no closed class says it is closed")
save("asi_docente")
do(open_class, "Press")
attended = wait_for("an attendance checkbox", lambda: find("check box", "Asistio\u0301?"))
save("asi_docente2")
student_row = attended.parent
was_checked = attended.getState().contains(pyatspi.STATE_CHECKED)
updates_before = service_log().count("PUT /demo/services/notf18/srcalumprograma/update 200")
stored_before = attendance_rows()
do(attended, "Toggle")
wait_for("the checkbox to report its new state",
         lambda: find("check box", "Asistio\u0301?").getState().contains(pyatspi.STATE_CHECKED) != was_checked)
wait_for("the attendance update", lambda: service_log().count(
    "PUT /demo/services/notf18/srcalumprograma/update 200") == updates_before + 1)


changed = attendance_rows() - stored_before
if len(changed) != 1 or bool(next(iter(changed))[3]) == was_checked:
    fail("the service's attendance changed by %r after the toggle from %r" % (changed, was_checked))
print("login, student menu, grades and attendance read and driven through AT-SPI; trees in " + SCRATCH)
stop()
