/*
 * Fills an empty database with a small, coherent campus whose dates and periods are all set
 * relative to the day passed in. Constant tables describe the rows, and one function per area
 * turns them into bound SQL values. seedDatabase calls these in dependency order, because later
 * rows refer to earlier ones by fixed ids and some are computed from rows already inserted.
 * Periods are written as offsets from the current one, 0, and periodCode turns them into codes.
 * Most inserts are plain, so running the seed over existing data fails on duplicate keys.
 */
#include "seed.h"

#include <string>
#include <vector>

#include "db.h"
#include "password.h"

namespace demo {
namespace {

// Periods relative to the current one: P0 is the period of `today`, kNext the one being enrolled for.
constexpr int kNext = 1;

// One row of terceros in compact form. The user and password are either both set or both null in
// the table below. The defaults at the end let most rows stop after the student code.
struct Person {
    std::int64_t id;
    const char* user;      // nullptr: no account (students who only appear in lists)
    const char* password;  // hashed before it is stored
    const char* names[4];  // first name, second name, first surname, second surname
    // Must be set and unique: the column has a UNIQUE constraint, and mailbox falls back on it
    // when there is no user name.
    const char* document;
    const char* phone;
    const char* mobile;
    const char* studentCode;
    // Filled by position, so earlier flags must be written out to reach a later one: "0, 1" sets
    // mustChange and "0, 0, 1" sets signedIn.
    int blocked = 0, mustChange = 0, signedIn = 0;
    const char* notice = nullptr;
};

// The scenario accounts (documented in demo/README.md) come first.
const Person kPeople[] = {
    {1001, "lmartinez", "Estudiante1*", {"Laura", "Valentina", "Martínez", "Rojas"}, "1020304050", "6014567890", "3104567890", "20190145"},
    {2001, "cperez", "Docente1*", {"Carlos", "Andrés", "Pérez", "Gómez"}, "79845123", "6013217654", "3157894561", nullptr},
    {3001, "agarcia", "Mixto1*", {"Ana", "María", "García", "Torres"}, "1032456789", "6012345678", nullptr, "20220311", 0, 0, 0,
     "Tiene pendiente la entrega del certificado de vacunación en Bienestar Universitario."},
    {4001, "jrodriguez", "Otro1*", {"Jorge", "Eliécer", "Rodríguez", "Silva"}, "80123456", "6017654321", "3009876543", nullptr},
    {5001, "mlopez", "Cambio1*", {"Mariana", nullptr, "López", "Díaz"}, "1001234567", nullptr, "3201234567", "20250102", 0, 1},
    {6001, "dhernandez", "Bloqueo1*", {"Diego", "Alejandro", "Hernández", "Castro"}, "1019876543", "6019871234", "3119871234", "20210077", 1},
    {7001, "sramirez", "Sesion1*", {"Sofía", nullptr, "Ramírez", "Ortiz"}, "1045678912", "6014561237", "3134561237", "20200450", 0, 0, 1},
    {1002, nullptr, nullptr, {"Juan", "Sebastián", "Castro", "Méndez"}, "1007654321", nullptr, "3165551201", "20190188"},
    {1003, nullptr, nullptr, {"Valeria", nullptr, "Moreno", "Suárez"}, "1007654322", nullptr, "3165551202", "20190203"},
    {1004, nullptr, nullptr, {"Santiago", nullptr, "Jiménez", "Vargas"}, "1007654323", nullptr, "3165551203", "20190219"},
    {1005, nullptr, nullptr, {"Isabella", nullptr, "Ruiz", "Herrera"}, "1007654324", nullptr, "3165551204", "20200021"},
    {1006, nullptr, nullptr, {"Mateo", nullptr, "Álvarez", "Cárdenas"}, "1007654325", nullptr, "3165551205", "20200034"},
    {1007, nullptr, nullptr, {"Camila", "Andrea", "Ortega", "Pineda"}, "1007654326", nullptr, "3165551206", "20200058"},
    {1008, nullptr, nullptr, {"Nicolás", nullptr, "Reyes", "Guzmán"}, "1007654327", nullptr, "3165551207", "20210012"},
    {2002, nullptr, nullptr, {"Patricia", "Elena", "Salazar", "Mejía"}, "52345678", nullptr, nullptr, nullptr},
    {2003, nullptr, nullptr, {"Hernán", nullptr, "Quintero", "Lozano"}, "71234567", nullptr, nullptr, nullptr},
};

// Builds the full name with single spaces, skipping missing parts: {"A", nullptr, "C"} gives "A
// C". The separator is added only once something has been written, so there is no leading space.
std::string join(std::initializer_list<const char*> parts) {
    std::string out;
    for (const char* p : parts) {
        if (!p) continue;
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

// Building a std::string from a null pointer is undefined, so optional texts must pass through
// here to become SQL NULL.
SqlValue textOrNull(const char* s) { return s ? SqlValue(std::string(s)) : SqlValue(nullptr); }

// The local part is the user name, or the document number for people without an account, so
// everyone gets an address of their own.
std::string mailbox(const Person& p, const char* domain) {
    std::string local;
    for (const char* c = p.user ? p.user : p.document; *c; ++c) local += *c;
    return local + "@" + domain;
}

// Inserts the people first and then their profiles, which refer to them by id.
void seedPeople(Db& db) {
    for (const auto& p : kPeople) {
        // Each account goes through the full key derivation, which takes a noticeable part of the
        // seeding time. A person without a password gets an empty record with 0 iterations, which
        // verifyPassword rejects.
        const auto hash = p.password ? hashPassword(p.password) : PasswordHash{};
        // Columns are named because emp_perfil and id_empresa are left to their defaults. The
        // values below must keep this exact order. The personal address is stored only for people
        // with an account, the institutional one for everybody.
        db.run("INSERT INTO terceros (id_tercero, cod_usuario, clave_sal, clave_hash, clave_iter, ind_bloqueado, "
               "ind_cambio_clave, ind_sesion_activa, msg_req_pendiente, nom_tip_identificacion, num_identificacion, "
               "nom_tercero, seg_nombre, pri_apellido, seg_apellido, nom_largo, tel_residencia, tel_cecular, dir_email, "
               "dir_email_per, cod_alumno) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
               {p.id, textOrNull(p.user), p.password ? SqlValue(hash.salt) : SqlValue(nullptr),
                p.password ? SqlValue(hash.hash) : SqlValue(nullptr), std::int64_t(hash.iterations), std::int64_t(p.blocked),
                std::int64_t(p.mustChange), std::int64_t(p.signedIn), textOrNull(p.notice),
                std::string(p.id == 5001 ? "Tarjeta de identidad" : "Cédula de ciudadanía"),
                std::string(p.document), textOrNull(p.names[0]), textOrNull(p.names[1]), textOrNull(p.names[2]),
                textOrNull(p.names[3]), join({p.names[0], p.names[1], p.names[2], p.names[3]}), textOrNull(p.phone),
                textOrNull(p.mobile), mailbox(p, "universidad-vostra.example"),
                p.user ? SqlValue(mailbox(p, "correo.example")) : SqlValue(nullptr), textOrNull(p.studentCode)});
    }

    // Lists the people who have an account. Each has exactly one default profile, and 3001 and
    // 4001 have a second one to switch to. The codes are texts, as the column expects.
    const struct { std::int64_t id; const char* code; const char* name; int byDefault; } profiles[] = {
        {1001, "1", "Estudiante", 1}, {2001, "3", "Docente", 1}, {3001, "1", "Estudiante", 1}, {3001, "3", "Docente", 0},
        {4001, "5", "Administrativo", 1}, {4001, "8", "Egresado", 0}, {5001, "1", "Estudiante", 1},
        {6001, "1", "Estudiante", 1}, {7001, "1", "Estudiante", 1},
    };
    for (const auto& pr : profiles)
        db.run("INSERT INTO perfiles VALUES (?,?,?,?)", {pr.id, std::string(pr.code), std::string(pr.name), std::int64_t(pr.byDefault)});
}

// Creates nine periods, from seven back to the next one, and then opens the last four of them to
// each account.
void seedPeriods(Db& db, Days today) {
    using std::chrono::days;
    for (int offset = -7; offset <= kNext; ++offset) {
        // Periods start 182 days apart and last 140. The current one began 100 days ago and has 40
        // left; the previous ran from 282 to 142 days ago; the next starts in 82 days. seedGroups
        // repeats this formula, so the two must change together.
        const Days start = today - days(100) + days(182 * offset);
        // The code is the primary key, so periodCode has to give a different one for each offset.
        const auto code = periodCode(today, offset);
        db.run("INSERT INTO periodos VALUES (?,?,?,?)",
               {code, "Periodo académico " + code, timestamp(start), timestamp(start + days(140))});
    }
    // Only the current period, offset 0, is marked as the default. Offsets used here must lie
    // within the range inserted above.
    for (const std::int64_t person : {1001, 2001, 3001, 4001, 5001, 6001, 7001})
        for (int offset = -2; offset <= kNext; ++offset)
            db.run("INSERT INTO ter_periodos VALUES (?,?,?)", {person, periodCode(today, offset), std::int64_t(offset == 0)});
}

// A course of the catalogue. The unit must be one of the codes that seedCurriculum inserts into
// unidades, and level and units end up in num_nivel and uni_teorica.
struct Course {
    const char* code;
    const char* unit;
    const char* name;
    int level, units, mandatory;
    const char* kind;
};

// The first digit of each code repeats the level, as in ISIS601 at level 6. The first letter
// matters too: seedGroups picks the campus by it. Only ISIS802 and ADEM405 are not mandatory, and
// they form the equivalent pair below.
const Course kCourses[] = {
    {"ISIS101", "ISIS", "Cálculo Diferencial", 1, 4, 1, "Básica"},
    {"ISIS102", "ISIS", "Introducción a la Programación", 1, 3, 1, "Profesional"},
    {"ISIS103", "ISIS", "Lectoescritura", 1, 2, 1, "Humanística"},
    {"ISIS201", "ISIS", "Cálculo Integral", 2, 4, 1, "Básica"},
    {"ISIS202", "ISIS", "Programación Orientada a Objetos", 2, 3, 1, "Profesional"},
    {"ISIS203", "ISIS", "Física Mecánica", 2, 3, 1, "Básica"},
    {"ISIS301", "ISIS", "Estructuras de Datos", 3, 3, 1, "Profesional"},
    {"ISIS302", "ISIS", "Álgebra Lineal", 3, 3, 1, "Básica"},
    {"ISIS303", "ISIS", "Física Electromagnética", 3, 3, 1, "Básica"},
    {"ISIS401", "ISIS", "Bases de Datos", 4, 3, 1, "Profesional"},
    {"ISIS402", "ISIS", "Probabilidad y Estadística", 4, 3, 1, "Básica"},
    {"ISIS403", "ISIS", "Arquitectura de Computadores", 4, 3, 1, "Profesional"},
    {"ISIS501", "ISIS", "Ingeniería de Software", 5, 3, 1, "Profesional"},
    {"ISIS502", "ISIS", "Sistemas Operativos", 5, 3, 1, "Profesional"},
    {"ISIS503", "ISIS", "Métodos Numéricos", 5, 3, 1, "Básica"},
    {"ISIS601", "ISIS", "Redes de Computadores", 6, 3, 1, "Profesional"},
    {"ISIS602", "ISIS", "Desarrollo Web", 6, 3, 1, "Profesional"},
    {"ISIS603", "ISIS", "Ética Profesional", 6, 2, 1, "Humanística"},
    {"ISIS701", "ISIS", "Inteligencia Artificial", 7, 3, 1, "Profesional"},
    {"ISIS702", "ISIS", "Gestión de Proyectos", 7, 3, 1, "Profesional"},
    {"ISIS703", "ISIS", "Seguridad Informática", 7, 3, 1, "Profesional"},
    {"ISIS801", "ISIS", "Trabajo de Grado", 8, 6, 1, "Profesional"},
    {"ISIS802", "ISIS", "Electiva Profesional", 8, 3, 0, "Electiva"},
    {"TGAM101", "TGAM", "Ecología General", 1, 3, 1, "Básica"},
    {"TGAM102", "TGAM", "Química Ambiental", 1, 3, 1, "Básica"},
    {"TGAM103", "TGAM", "Legislación Ambiental", 1, 2, 1, "Profesional"},
    {"ADEM201", "ADEM", "Estadística Empresarial", 2, 3, 1, "Básica"},
    {"ADEM405", "ADEM", "Emprendimiento e Innovación", 4, 3, 0, "Electiva"},
};

// Inserts units before courses and courses before their equivalence. The programs at the end refer
// to people, so seedPeople must have run.
void seedCurriculum(Db& db) {
    db.script("INSERT INTO unidades VALUES ('ISIS', 'Ingeniería de Sistemas', '2019', 'Plan de estudios 2019'),"
              "('TGAM', 'Tecnología en Gestión Ambiental', '2016', 'Plan de estudios 2016'),"
              "('ADEM', 'Administración de Empresas', '2020', 'Plan de estudios 2020')");
    // The table has the kind before the mandatory flag, the reverse of the struct, so the values
    // are listed in table order.
    for (const auto& c : kCourses)
        db.run("INSERT INTO materias VALUES (?,?,?,?,?,?,?)",
               {std::string(c.code), std::string(c.unit), std::string(c.name), std::int64_t(c.level),
                std::int64_t(c.units), std::string(c.kind), std::int64_t(c.mandatory)});
    // Lets the elective ISIS802 be covered by a course of another unit. Group 208 offers that
    // course in the next period, so the pair can be tried out.
    db.script("INSERT INTO equivalencias VALUES ('ISIS802', 'ADEM405')");
    // These program ids are the ones used by the enrolments, grades, history and payments below.
    // Person 1001 has two: 11, active, and 12, withdrawn. The period is left NULL here and set by
    // seedEnrollments.
    db.script("INSERT INTO alum_programa VALUES "
              "(11, 1001, 'ISIS', NULL, 'Activo'), (12, 1001, 'TGAM', NULL, 'Retirado'), (31, 3001, 'ISIS', NULL, 'Activo'),"
              "(51, 5001, 'ISIS', NULL, 'Activo'), (61, 6001, 'ISIS', NULL, 'Activo'), (71, 7001, 'ISIS', NULL, 'Activo'),"
              "(21, 1002, 'ISIS', NULL, 'Activo'), (22, 1003, 'ISIS', NULL, 'Activo'), (23, 1004, 'ISIS', NULL, 'Activo'),"
              "(24, 1005, 'ISIS', NULL, 'Activo'), (25, 1006, 'ISIS', NULL, 'Activo'), (26, 1007, 'ISIS', NULL, 'Activo'),"
              "(27, 1008, 'ISIS', NULL, 'Activo')");
}

// A course taught in one period by one teacher. The id is fixed because slots, items, enrolments
// and grades all name groups by it.
struct Group {
    std::int64_t id;
    const char* course;
    int period;  // offset from the current period
    const char* number;
    std::int64_t teacher;
    std::int64_t seats;
    // Together they give the absence limit applied when a grade is stored: 32 hours at 15 percent
    // allow 4.8, so a fifth absence is too many.
    double hours, lossPercent;
    const char* gradeType;  // "N" numeric, "A" alphanumeric
    // The name of a list in listas, not the values themselves. It is null for group 104 alone,
    // which therefore has no list of valid grades.
    const char* validValues;
};

// Ids from 91 belong to the previous period, from 101 to the current one and from 201 to the next.
// Courses 503 and 701 have two groups each in the next period, so there is a choice between
// timetables.
const Group kGroups[] = {
    {91, "ISIS501", -1, "01", 2001, 0, 48, 20, "N", "NOTNUM"},
    {92, "ISIS502", -1, "01", 2001, 0, 48, 20, "N", "NOTNUM"},
    {93, "ISIS503", -1, "02", 2003, 0, 48, 20, "N", "NOTNUM"},
    {101, "ISIS601", 0, "01", 2001, 2, 64, 20, "N", "NOTNUM"},
    {102, "ISIS602", 0, "01", 2001, 4, 48, 25, "N", "NOTNUM"},
    {103, "ISIS603", 0, "02", 2001, 6, 32, 15, "A", "CUALIT"},
    {104, "ISIS402", 0, "03", 2001, 1, 64, 20, "N", nullptr},
    {105, "ADEM201", 0, "01", 2001, 5, 48, 20, "N", "NOTENT"},
    {106, "ISIS102", 0, "05", 3001, 10, 32, 20, "N", "NOTNUM"},
    {108, "ISIS703", 0, "01", 2003, 3, 48, 20, "N", "NOTNUM"},
    {201, "ISIS701", kNext, "01", 2002, 12, 48, 20, "N", "NOTNUM"},
    {202, "ISIS701", kNext, "02", 2002, 0, 48, 20, "N", "NOTNUM"},
    {203, "ISIS702", kNext, "01", 2003, 20, 48, 20, "N", "NOTNUM"},
    {204, "ISIS703", kNext, "01", 2003, 5, 48, 20, "N", "NOTNUM"},
    {205, "ISIS503", kNext, "01", 2001, 8, 48, 20, "N", "NOTNUM"},
    {206, "ISIS503", kNext, "02", 2001, 3, 48, 20, "N", "NOTNUM"},
    {207, "ISIS802", kNext, "01", 2002, 15, 48, 20, "N", "NOTNUM"},
    {208, "ADEM405", kNext, "01", 2003, 10, 48, 20, "N", "NOTNUM"},
    {209, "ISIS301", kNext, "01", 2002, 25, 48, 20, "N", "NOTNUM"},
    {210, "ISIS201", kNext, "01", 2003, 30, 64, 20, "N", "NOTNUM"},
};

// One weekly meeting of a group. Days run from 1 to 7, and times are zero-padded texts, so they
// sort correctly as text.
struct Slot {
    std::int64_t group;
    int day;
    const char* from;
    const char* to;
    const char* room;  // nullptr: not assigned yet
    const char* kind;
};

// Every group has at least one row. In the next period groups 201 and 205 meet at the same hour on
// day 1, while 206, the other group of the same course as 205, does not overlap with 201. Changing
// an hour here can remove that clash.
const Slot kSlots[] = {
    {91, 1, "10:00:00", "12:00:00", "Aula 204 - Bloque B", "Clase teórica"},
    {92, 3, "10:00:00", "12:00:00", "Sala de cómputo 3", "Laboratorio"},
    {93, 5, "08:00:00", "10:00:00", "Aula 110 - Bloque A", "Clase teórica"},
    {101, 1, "07:00:00", "09:00:00", "Aula 301 - Bloque B", "Clase teórica"},
    {101, 3, "07:00:00", "09:00:00", "Laboratorio de Redes", "Laboratorio"},
    {102, 2, "14:00:00", "16:00:00", "Sala de cómputo 2", "Laboratorio"},
    {102, 4, "14:00:00", "16:00:00", "Sala de cómputo 2", "Laboratorio"},
    {103, 5, "10:00:00", "12:00:00", "Aula 105 - Bloque A", "Clase teórica"},
    {104, 1, "14:00:00", "16:00:00", "Aula 210 - Bloque C", "Clase teórica"},
    {104, 4, "10:00:00", "12:00:00", nullptr, "Taller"},
    {105, 6, "08:00:00", "10:00:00", "Aula 402 - Bloque D", "Clase teórica"},
    {105, 7, "09:00:00", "11:00:00", "Sala virtual 1", "Asesoría virtual"},
    {106, 2, "10:00:00", "12:00:00", "Sala de cómputo 1", "Laboratorio"},
    {106, 4, "16:00:00", "18:00:00", "Sala de cómputo 1", "Laboratorio"},
    {108, 3, "16:00:00", "18:00:00", "Aula 305 - Bloque B", "Clase teórica"},
    {201, 1, "08:00:00", "10:00:00", "Aula 201 - Bloque B", "Clase teórica"},
    {201, 3, "08:00:00", "10:00:00", "Aula 201 - Bloque B", "Clase teórica"},
    {202, 2, "18:00:00", "20:00:00", "Aula 202 - Bloque B", "Clase teórica"},
    {202, 4, "18:00:00", "20:00:00", "Aula 202 - Bloque B", "Clase teórica"},
    {203, 5, "14:00:00", "17:00:00", "Aula 101 - Bloque A", "Clase teórica"},
    {204, 2, "08:00:00", "10:00:00", "Laboratorio de Redes", "Laboratorio"},
    {204, 4, "08:00:00", "10:00:00", "Laboratorio de Redes", "Laboratorio"},
    {205, 1, "08:00:00", "10:00:00", "Aula 110 - Bloque A", "Clase teórica"},
    {205, 5, "08:00:00", "10:00:00", "Aula 110 - Bloque A", "Clase teórica"},
    {206, 3, "14:00:00", "16:00:00", "Aula 112 - Bloque A", "Clase teórica"},
    {206, 5, "10:00:00", "12:00:00", "Aula 112 - Bloque A", "Clase teórica"},
    {207, 6, "08:00:00", "12:00:00", "Sala de cómputo 4", "Laboratorio"},
    {208, 4, "14:00:00", "17:00:00", "Aula 401 - Bloque D", "Clase teórica"},
    {209, 1, "10:00:00", "12:00:00", "Sala de cómputo 3", "Laboratorio"},
    {210, 2, "07:00:00", "09:00:00", "Aula 103 - Bloque A", "Clase teórica"},
};

// Inserts the groups and then their weekly slots, which refer to them by id.
void seedGroups(Db& db, Days today) {
    using std::chrono::days;
    for (const auto& g : kGroups) {
        // The same arithmetic as in seedPeriods, so a group begins and ends with its period: a
        // group of the next one starts 82 days from today.
        const Days start = today - days(100) + days(182 * g.period);
        // Values go in by position. The campus depends on the first letter of the course code, so
        // the ADEM courses land in "Sede Norte". The label follows the grade type, where anything
        // but N is qualitative. The last value is derived from the id: 101 gives 1010.
        db.run("INSERT INTO grupos VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
               {g.id, std::string(g.course), periodCode(today, g.period), std::string(g.number), g.teacher,
                std::string(g.course[0] == 'A' ? "Sede Norte" : "Sede Central"), g.seats, g.hours, g.lossPercent,
                std::string(g.gradeType), std::string(*g.gradeType == 'N' ? "Numérica" : "Cualitativa"),
                textOrNull(g.validValues), isoDate(start), isoDate(start + days(140)), std::int64_t(g.id * 10)});
    }
    // The id is left out of the column list so that SQLite assigns it.
    for (const auto& s : kSlots)
        db.run("INSERT INTO horarios (id_grupo, dia, hor_inicio, hor_fin, nom_aula, nom_tip_sesion) VALUES (?,?,?,?,?,?)",
               {s.group, std::int64_t(s.day), std::string(s.from), std::string(s.to), textOrNull(s.room), std::string(s.kind)});
}

// One graded part of a group. The label goes to not_peso and the description to nom_not_grupo;
// group and number together form the key that grades refer to.
struct Item {
    std::int64_t group;
    int number;
    const char* label;
    double weight;
    const char* description;
    int from, to;  // entry window, in days from today
    // When delivered is set the grades can no longer change; teacherMay at 0 marks an item the
    // teacher cannot enter. Both are checked before a grade is stored.
    int delivered, teacherMay;
};

// Covers the situations a teacher can meet. Item 1 of group 101 is delivered, 2 and 3 are open,
// and 4 opens in 30 days; item 2 of group 103 is within its window but not for the teacher to
// enter. Each delivered item also has a window in the past, so the two facts agree.
const Item kItems[] = {
    {91, 1, "Parcial 1", 30, "Análisis de requisitos", -260, -250, 1, 1},
    {91, 2, "Parcial 2", 30, "Diseño de arquitectura", -220, -210, 1, 1},
    {91, 3, "Proyecto final", 40, "Entrega del prototipo", -190, -180, 1, 1},
    {92, 1, "Parcial 1", 30, "Procesos e hilos", -260, -250, 1, 1},
    {92, 2, "Parcial 2", 30, "Memoria virtual", -220, -210, 1, 1},
    {92, 3, "Examen final", 40, "Sistemas de archivos", -190, -180, 1, 1},
    {93, 1, "Parcial 1", 30, "Raíces de ecuaciones", -260, -250, 1, 1},
    {93, 2, "Parcial 2", 30, "Interpolación", -220, -210, 1, 1},
    {93, 3, "Examen final", 40, "Ecuaciones diferenciales", -190, -180, 1, 1},
    {101, 1, "Parcial 1", 30, "Modelo OSI y TCP/IP", -45, -35, 1, 1},
    {101, 2, "Parcial 2", 30, "Enrutamiento", -5, 10, 0, 1},
    {101, 3, "Laboratorios", 20, "Prácticas de configuración", -20, 25, 0, 1},
    {101, 4, "Examen final", 20, "Evaluación integradora", 30, 45, 0, 1},
    {102, 1, "Entrega 1", 30, "Maquetación y estilos", -10, 10, 0, 1},
    {102, 2, "Entrega 2", 30, "Servicios y persistencia", -3, 20, 0, 1},
    {102, 3, "Sustentación", 30, "Presentación del proyecto", 25, 40, 0, 1},
    {103, 1, "Ensayo", 50, "Ensayo argumentativo", -10, 15, 0, 1},
    {103, 2, "Coordinación", 50, "Evaluación del comité de ética", -10, 15, 0, 0},
    {104, 1, "Quiz 1", 25, "Probabilidad condicional", -40, -30, 1, 1},
    {104, 2, "Parcial", 35, "Variables aleatorias", -5, 10, 0, 1},
    {104, 3, "Taller", 40, "Inferencia estadística", -5, 20, 0, 1},
    {105, 1, "Taller 1", 50, "Estadística descriptiva", -10, 10, 0, 1},
    {105, 2, "Parcial final", 50, "Regresión lineal", -2, 12, 0, 1},
    {106, 1, "Práctica 1", 50, "Variables y condicionales", -10, 10, 0, 1},
    {106, 2, "Práctica 2", 50, "Ciclos y funciones", -2, 20, 0, 1},
    {108, 1, "Parcial", 100, "Criptografía básica", -40, -30, 1, 1},
};

// Takes no date, unlike its neighbours: the window limits are stored as day counts and not turned
// into dates.
void seedItems(Db& db) {
    for (const auto& i : kItems)
        db.run("INSERT INTO notas_grupo VALUES (?,?,?,?,?,?,?,?,?)",
               {i.group, std::int64_t(i.number), std::string(i.label), i.weight, std::string(i.description),
                std::int64_t(i.from), std::int64_t(i.to), std::int64_t(i.delivered), std::int64_t(i.teacherMay)});
}

// Places a program in a group. The defaults describe an ordinary paid enrolment, so only
// exceptions need more than two values.
struct Enrollment {
    std::int64_t program, group;
    // Positional again: {11, 103, 0, 1, 0} keeps operation at 1 and sets paid to 0.
    int cancelled = 0, operation = 1, paid = 1, sanctioned = 0, evaluationFlag = 0;
    const char* remark = nullptr;
};

// A pair of program and group may appear once, as it is the primary key. Unpaid rows, such as 24
// in group 101, are listed for the teacher but refuse a grade. The cancelled enrolment of 11 in
// group 108 disappears from that list although a grade row exists for it.
const Enrollment kEnrollments[] = {
    {11, 91}, {11, 92, 0, 1, 1, 0, 1}, {11, 93, 0, 1, 1, 0, 0, "Perdió la asignatura"},
    {11, 101}, {11, 102, 0, 2, 1}, {11, 103, 0, 1, 0}, {11, 104, 0, 1, 1, 1, 0, "Sanción disciplinaria vigente"},
    {11, 108, 1, 1, 1, 0, 0, "Cancelada por solicitud del estudiante"},
    {21, 101}, {22, 101}, {23, 101}, {24, 101, 0, 1, 0}, {25, 101},
    {21, 102}, {22, 102}, {26, 102},
    {23, 103}, {24, 103}, {27, 103},
    {31, 104}, {25, 104}, {26, 104}, {27, 104, 0, 1, 0},
    {21, 105}, {22, 105}, {23, 105, 0, 1, 0},
    {25, 106}, {26, 106}, {51, 106}, {27, 106},
    {22, 108},
};

void seedEnrollments(Db& db, Days today) {
    using std::chrono::days;
    for (const auto& e : kEnrollments) {
        // Reads the period back from grupos instead of repeating it in the table, so seedGroups
        // must have run and the group must exist; otherwise there is no text to fetch.
        const auto period = db.row("SELECT cod_periodo FROM grupos WHERE id_grupo = ?", {e.group})["cod_periodo"].get<std::string>();
        // Both values put registration ten days before the start of the period: 110 against 100
        // days ago for the current one and 292 against 282 for the previous. Any other period
        // would get the second value, so enrolments here should stay within these two.
        const Days registered = today - days(period == periodCode(today, 0) ? 110 : 292);
        // Cancelled becomes state 5, the value that the grade queries exclude; every other row
        // gets 1. The evaluation flag fills two columns, the number and the text "OK" or an empty
        // one.
        db.run("INSERT INTO matriculas VALUES (?,?,?,?,?,?,?,?,?,?)",
               {e.program, e.group, timestamp(registered), std::int64_t(e.cancelled ? 5 : 1), std::int64_t(e.operation),
                std::int64_t(e.paid), std::int64_t(e.sanctioned), textOrNull(e.remark), std::int64_t(e.evaluationFlag),
                std::string(e.evaluationFlag ? "OK" : "")});
    }
    // Sets every program to the current period first; the next statement then moves the withdrawn
    // TGAM program back. In the reverse order the exception would be overwritten.
    db.run("UPDATE alum_programa SET cod_periodo = ?", {periodCode(today, 0)});
    db.run("UPDATE alum_programa SET cod_periodo = ? WHERE cod_unidad = 'TGAM'", {periodCode(today, -7)});
}

// A grade for one item of a group. The value is a text because qualitative groups use letters.
struct Grade {
    std::int64_t program, group;
    int item;
    const char* value;
    double absences;
};

// Numbers are written in their shortest form, "4" and not "4.0", to match the value lists. For
// groups 91 to 93 the weighted sums agree with the closed grades in kHistory: in group 91, 4.5 ×
// 0.3 + 4.2 × 0.3 + 4.3 × 0.4 = 4.33, recorded there as 4.3. Change both together. Pairs without a
// row are students still to be graded.
const Grade kGrades[] = {
    {11, 91, 1, "4.5", 0}, {11, 91, 2, "4.2", 1}, {11, 91, 3, "4.3", 2},
    {11, 92, 1, "3.6", 0}, {11, 92, 2, "4", 0}, {11, 92, 3, "4", 1},
    {11, 93, 1, "2.5", 4}, {11, 93, 2, "2.1", 6}, {11, 93, 3, "2.6", 8},
    {11, 101, 1, "4.1", 1}, {21, 101, 1, "3.2", 3}, {22, 101, 1, "4.7", 0}, {23, 101, 1, "2.8", 6},
    {24, 101, 1, "3.9", 2}, {25, 101, 1, "3.5", 4}, {11, 101, 3, "4.4", 1}, {22, 101, 3, "4.8", 0},
    {11, 102, 1, "3.8", 0}, {21, 102, 1, "4", 2},
    {11, 103, 1, "S", 0}, {23, 103, 1, "A", 1},
    {11, 104, 1, "3.3", 2}, {31, 104, 1, "4.6", 0}, {25, 104, 1, "2.9", 5}, {26, 104, 1, "3.7", 1}, {27, 104, 1, "3", 3},
    {21, 105, 1, "4", 0}, {25, 106, 1, "4.2", 1}, {51, 106, 1, "4.9", 0},
    {11, 108, 1, "0", 0}, {22, 108, 1, "3.4", 2},
};

// All remarks start as NULL. The update afterwards adds one to both grades of program 22 in group
// 101, so it has to follow the inserts.
void seedGrades(Db& db) {
    for (const auto& g : kGrades)
        db.run("INSERT INTO notas VALUES (?,?,?,?,?,NULL)",
               {g.program, g.group, std::int64_t(g.item), std::string(g.value), g.absences});
    db.script("UPDATE notas SET obs_nota = 'Buen desempeño en el laboratorio' WHERE id_alum_programa = 22 AND id_grupo = 101");
}

// Closed attempts of earlier periods: what the traffic light, the summary and the averages are made of.
struct Attempt {
    std::int64_t program;
    const char* course;
    // An offset from the current period, like the one in Group. It is part of the key, so a course
    // can be attempted again in another period.
    int period;
    double grade;
};

// ISIS203 appears twice for program 11, 2.6 and then 3.5 one period later, so readers of this
// table must cope with repeated courses. The last period of program 12 is seven back, the same one
// seedEnrollments assigns to it.
const Attempt kHistory[] = {
    {11, "ISIS101", -5, 3.8}, {11, "ISIS102", -5, 4.2}, {11, "ISIS103", -5, 4.5},
    {11, "ISIS201", -4, 3.4}, {11, "ISIS202", -4, 4.0}, {11, "ISIS203", -4, 2.6},
    {11, "ISIS203", -3, 3.5}, {11, "ISIS301", -3, 3.9}, {11, "ISIS302", -3, 3.2}, {11, "ISIS303", -3, 3.6},
    {11, "ISIS401", -2, 4.1}, {11, "ISIS402", -2, 2.8}, {11, "ISIS403", -2, 3.7},
    {11, "ISIS501", -1, 4.3}, {11, "ISIS502", -1, 3.9}, {11, "ISIS503", -1, 2.4},
    {12, "TGAM101", -7, 3.5}, {12, "TGAM102", -7, 2.2}, {12, "TGAM103", -7, 4.0},
    {31, "ISIS101", -2, 3.2}, {31, "ISIS102", -2, 3.0}, {31, "ISIS103", -2, 4.0},
    {31, "ISIS201", -1, 2.9}, {31, "ISIS202", -1, 3.6}, {31, "ISIS203", -1, 3.1},
    {51, "ISIS101", -1, 4.6}, {51, "ISIS102", -1, 4.4}, {51, "ISIS103", -1, 4.8},
    {21, "ISIS101", -5, 3.1}, {21, "ISIS102", -5, 2.7}, {22, "ISIS101", -5, 4.9}, {22, "ISIS201", -4, 1.8},
};

// Each attempt is stored under the code of its period, so the oldest offset used must exist in
// seedPeriods.
void seedHistory(Db& db, Days today) {
    for (const auto& a : kHistory)
        db.run("INSERT INTO historia VALUES (?,?,?,?)", {a.program, std::string(a.course), periodCode(today, a.period), a.grade});
}

// Prepares three programs at different stages of enrolling for the next period, followed by the
// courses proposed to them.
void seedEnrollmentProcess(Db& db, Days today) {
    using std::chrono::days;
    const auto next = periodCode(today, kNext);
    // Program 11 has the process pending and no message in msg_oferta. The numbers fill the
    // columns by position: levels 7, 5 and 8, then units 10, 20 and 6.
    db.run("INSERT INTO procesos VALUES (11, ?, 0, 'Inscripción de asignaturas', NULL, 7, 5, 8, 10, 20, 6, 'Sede Central')", {next});
    // Also pending, but with a message saying that the offer can only be consulted. Its date is
    // fixed at seeding, 15 days ahead.
    db.run("INSERT INTO procesos VALUES (31, ?, 0, 'Consulta de oferta', ?, 3, 2, 4, 8, 18, 6, 'Sede Central')",
           {next, "La oferta académica del periodo " + next +
                      " está publicada solo para consulta. La inscripción de asignaturas abre el " +
                      isoDate(today + days(15)) + "."});
    // Here the process is marked as done, with 1 in ind_pro_realizado.
    db.run("INSERT INTO procesos VALUES (51, ?, 1, 'Matrícula finalizada', NULL, 2, 1, 3, 8, 18, 6, 'Sede Central')", {next});

    // The group is a SqlValue so that it can be either an id or NULL, for a course whose group has
    // not been chosen. Chosen groups must teach that same course in the next period, as 205 does
    // for ISIS503. The open flag is 0 only for ISIS801, which has no group on offer.
    const struct { std::int64_t program; const char* course; SqlValue group; int open; const char* message; } entries[] = {
        {11, "ISIS503", std::int64_t(205), 1, nullptr},
        {11, "ISIS701", nullptr, 1, nullptr},
        {11, "ISIS702", nullptr, 1, nullptr},
        {11, "ISIS703", nullptr, 1, "Recuerde que esta asignatura exige asistencia mínima del 80 % en los laboratorios."},
        {11, "ISIS802", nullptr, 1, "Puede cursar esta electiva con una asignatura equivalente de otro programa."},
        {11, "ISIS801", nullptr, 0, nullptr},
        {31, "ISIS301", std::int64_t(209), 1, nullptr},
        {31, "ISIS302", nullptr, 1, nullptr},
        {51, "ISIS201", std::int64_t(210), 1, nullptr},
    };
    // All entries share the next period's code, the same one used for the process rows above.
    for (const auto& e : entries)
        db.run("INSERT INTO tem_matricula (id_alum_programa, cod_periodo, cod_materia, id_grupo, ind_pro_no_realizado, msg_cju) "
               "VALUES (?,?,?,?,?,?)",
               {e.program, next, std::string(e.course), e.group, std::int64_t(e.open), textOrNull(e.message)});
}

// Inserts the payment headers and then their items, whose paid amounts are derived from the
// headers.
void seedPayments(Db& db, Days today) {
    using std::chrono::days;
    const auto p0 = periodCode(today, 0), p1 = periodCode(today, -1);
    // Issued and paid are days from today, and 0 in paid stands for "not paid", so a payment made
    // today cannot be written here. State "2" goes with a payment day and "1" with 0; the items
    // below rely on that pairing.
    const struct { std::int64_t id, program; const char* kind; const char* state; const char* tariff; const char* bank; int issued; int paid; std::string period; } heads[] = {
        {501, 11, "Matrícula financiera", "2", "Tarifa estrato 3", "Banco Andino de Fomento", -125, -118, p0},
        {502, 11, "Curso intersemestral", "1", "Tarifa plena", "Banco Cooperativo del Valle", -10, 0, p0},
        {503, 11, "Matrícula financiera", "2", "Tarifa estrato 3", "Banco Andino de Fomento", -307, -300, p1},
        {504, 11, "Derechos académicos", "2", "Tarifa plena", "Banco Cooperativo del Valle", -240, -238, p1},
        {505, 31, "Matrícula financiera", "2", "Beca de monitoría 50 %", "Banco Andino de Fomento", -120, -112, p0},
        {506, 51, "Matrícula financiera", "1", "Tarifa estrato 2", "Banco Cooperativo del Valle", -20, 0, p0},
    };
    // An unpaid header gets NULL as its payment date, and seedPayments copies that date into the
    // items of paid ones.
    for (const auto& h : heads)
        db.run("INSERT INTO liquidaciones VALUES (?,?,?,?,?,?,?,?,?)",
               {h.id, h.program, std::string(h.kind), std::string(h.state), std::string(h.tariff), std::string(h.bank),
                timestamp(today + days(h.issued)), h.paid ? SqlValue(timestamp(today + days(h.paid))) : SqlValue(nullptr), h.period});
    // Amounts are whole numbers and may be negative for a discount: header 505 adds up to 4850000
    // - 2425000 + 38000 = 2463000.
    const struct { std::int64_t head; const char* name; std::int64_t value; } items[] = {
        {501, "Valor matrícula", 4850000}, {501, "Seguro estudiantil", 38000}, {501, "Carné estudiantil", 25000},
        {502, "Curso de nivelación en Cálculo", 620000},
        {503, "Valor matrícula", 4620000}, {503, "Seguro estudiantil", 36000},
        {504, "Certificado de notas", 18500}, {504, "Constancia de estudio", 12000},
        {505, "Valor matrícula", 4850000}, {505, "Descuento por monitoría", -2425000}, {505, "Seguro estudiantil", 38000},
        {506, "Valor matrícula", 3980000}, {506, "Seguro estudiantil", 38000},
    };
    // The insert selects from the header, so the state and date are written once only. In state
    // "2" the whole value counts as paid on the header's date; otherwise 0 is stored and the date
    // is NULL, since that CASE has no ELSE. An item naming an unknown header inserts nothing and
    // raises no error.
    for (const auto& i : items)
        db.run("INSERT INTO det_liquidacion (id_enc_liquidacion, nom_concepto, valor, amortizado, fec_amortizado) "
               "SELECT ?1, ?2, ?3, CASE WHEN est_liquidacion = '2' THEN ?3 ELSE 0 END, "
               "CASE WHEN est_liquidacion = '2' THEN fec_pago END FROM liquidaciones WHERE id_enc_liquidacion = ?1",
               {i.head, std::string(i.name), i.value});
}

// Formats tenths without a trailing zero: 45 gives "4.5", 40 gives "4" and 5 gives "0.5". Working
// with integers avoids the rounding of a floating-point step. It expects a value of 0 or more.
std::string shortest(int tenths) {
    return tenths % 10 == 0 ? std::to_string(tenths / 10) : std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Creates the lists that a group names in validValues. Grades are compared with these texts
// exactly, so their format decides what can be entered.
void seedValueLists(Db& db) {
    // Every tenth from 0 to 5, 51 values, with the tenths doubling as the sort order.
    for (int t = 0; t <= 50; ++t) db.run("INSERT INTO listas VALUES ('NOTNUM', ?, ?)", {std::int64_t(t), shortest(t)});
    // Steps of half a point, 11 values. The order numbers have gaps, which does no harm as they
    // serve only for sorting. No seeded group uses this list.
    for (int t = 0; t <= 50; t += 5) db.run("INSERT INTO listas VALUES ('VALNOT', ?, ?)", {std::int64_t(t), shortest(t)});
    for (int n = 0; n <= 5; ++n) db.run("INSERT INTO listas VALUES ('NOTENT', ?, ?)", {std::int64_t(n), std::to_string(n)});
    // The qualitative grades keep the order in which they are written, which is not alphabetical,
    // so each gets a running number.
    int order = 0;
    for (const char* v : {"E", "S", "A", "I", "D"}) db.run("INSERT INTO listas VALUES ('CUALIT', ?, ?)", {std::int64_t(order++), std::string(v)});
}

}  // namespace

// Runs every step against the same day, so that all offsets agree with each other. It opens no
// transaction itself; prepareDatabase wraps the call in one.
void seedDatabase(Db& db, Days today) {
    // Keeps the code of the period that was current at seeding time. Both meta rows use OR
    // REPLACE, so unlike the other inserts they tolerate an existing key.
    db.run("INSERT OR REPLACE INTO meta VALUES ('p0', ?)", {periodCode(today, 0)});
    db.run("INSERT OR REPLACE INTO meta VALUES ('color', '#9B2335')");
    // People come first because profiles, periods, programs and groups all refer to them.
    seedPeople(db);
    seedPeriods(db, today);
    seedCurriculum(db);
    // Needs the courses and teachers from the steps above, and must precede seedEnrollments, which
    // looks up each group's period.
    seedGroups(db, today);
    seedItems(db);
    seedEnrollments(db, today);
    seedGrades(db);
    seedHistory(db, today);
    seedEnrollmentProcess(db, today);
    seedPayments(db, today);
    // Its place is free: groups refer to the lists by name only, and no earlier step reads them.
    seedValueLists(db);
}

}  // namespace demo
