/*
 * Holds the SQLite tables of the academic data and brings a database file to a usable state:
 * journal mode, tables, then the seed if it has not run yet. People in terceros join programs
 * through alum_programa; grupos offers a course in a period under a teacher; matriculas links
 * programs to groups, and notas holds the grade of each enrolled program per item of notas_grupo.
 * A row in meta records that the seed ran, and it alone decides whether a later start seeds again.
 */
#include "schema.h"

#include "dates.h"
#include "db.h"
#include "seed.h"

namespace demo {
namespace {

// Values the app shows but never sends back are kept as the service would send them (texts stay
// texts: profile codes like "1" must not turn into numbers).
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta (clave TEXT PRIMARY KEY, valor TEXT);
CREATE TABLE IF NOT EXISTS terceros (
  id_tercero INTEGER PRIMARY KEY, cod_usuario TEXT UNIQUE, clave_sal TEXT, clave_hash TEXT, clave_iter INTEGER,
  ind_bloqueado INTEGER NOT NULL DEFAULT 0, ind_cambio_clave INTEGER NOT NULL DEFAULT 0,
  ind_sesion_activa INTEGER NOT NULL DEFAULT 0, msg_req_pendiente TEXT,
  nom_tip_identificacion TEXT, num_identificacion TEXT UNIQUE, nom_tercero TEXT, seg_nombre TEXT,
  pri_apellido TEXT, seg_apellido TEXT, nom_largo TEXT, tel_residencia TEXT, tel_cecular TEXT,
  dir_email TEXT, dir_email_per TEXT, cod_alumno TEXT, emp_perfil TEXT NOT NULL DEFAULT '1',
  id_empresa TEXT NOT NULL DEFAULT '1');
CREATE TABLE IF NOT EXISTS perfiles (
  id_tercero INTEGER NOT NULL REFERENCES terceros, cod_perfil TEXT NOT NULL, nom_perfil TEXT NOT NULL,
  ind_defecto INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (id_tercero, cod_perfil));
CREATE TABLE IF NOT EXISTS periodos (cod_periodo TEXT PRIMARY KEY, nom_periodo TEXT, fec_inicio TEXT, fec_fin TEXT);
CREATE TABLE IF NOT EXISTS ter_periodos (
  id_tercero INTEGER NOT NULL REFERENCES terceros, cod_periodo TEXT NOT NULL REFERENCES periodos,
  ind_defecto INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (id_tercero, cod_periodo));
CREATE TABLE IF NOT EXISTS unidades (cod_unidad TEXT PRIMARY KEY, nom_unidad TEXT, cod_pensum TEXT, nom_pensum TEXT);
CREATE TABLE IF NOT EXISTS materias (
  cod_materia TEXT PRIMARY KEY, cod_unidad TEXT REFERENCES unidades, nom_materia TEXT, num_nivel INTEGER,
  uni_teorica INTEGER, nom_tip_materia TEXT, ind_obligatoria INTEGER);
CREATE TABLE IF NOT EXISTS alum_programa (
  id_alum_programa INTEGER PRIMARY KEY, id_tercero INTEGER REFERENCES terceros, cod_unidad TEXT REFERENCES unidades,
  cod_periodo TEXT, nom_est_alumno TEXT);
CREATE TABLE IF NOT EXISTS grupos (
  id_grupo INTEGER PRIMARY KEY, cod_materia TEXT REFERENCES materias, cod_periodo TEXT, num_grupo TEXT,
  id_docente INTEGER REFERENCES terceros, nom_sede TEXT, num_cupo INTEGER, num_horas REAL, por_fal_pierde REAL,
  tip_nota TEXT, nom_tip_nota TEXT, val_posibles TEXT, fec_ini TEXT, fec_fin TEXT, id_div_grupo INTEGER);
CREATE TABLE IF NOT EXISTS horarios (
  id_horario INTEGER PRIMARY KEY, id_grupo INTEGER REFERENCES grupos, dia INTEGER, hor_inicio TEXT, hor_fin TEXT,
  nom_aula TEXT, nom_tip_sesion TEXT);
CREATE TABLE IF NOT EXISTS notas_grupo (
  id_grupo INTEGER REFERENCES grupos, num_nota INTEGER, not_peso TEXT, pes_nota REAL, nom_not_grupo TEXT,
  dig_desde INTEGER, dig_hasta INTEGER, ind_entregado INTEGER, ind_dig_docente INTEGER,
  PRIMARY KEY (id_grupo, num_nota));
CREATE TABLE IF NOT EXISTS matriculas (
  id_alum_programa INTEGER REFERENCES alum_programa, id_grupo INTEGER REFERENCES grupos, fec_matricula TEXT,
  est_matricula INTEGER, ind_operacion INTEGER, est_pago INTEGER, est_sancion INTEGER, obs_nota TEXT,
  ind_val_eva_docente INTEGER, estado_eva TEXT, PRIMARY KEY (id_alum_programa, id_grupo));
CREATE TABLE IF NOT EXISTS notas (
  id_alum_programa INTEGER, id_grupo INTEGER, num_nota INTEGER, val_nota TEXT, num_fallas REAL, obs_nota TEXT,
  PRIMARY KEY (id_alum_programa, id_grupo, num_nota));
CREATE TABLE IF NOT EXISTS historia (
  id_alum_programa INTEGER REFERENCES alum_programa, cod_materia TEXT REFERENCES materias, cod_periodo TEXT,
  nota REAL, PRIMARY KEY (id_alum_programa, cod_materia, cod_periodo));
CREATE TABLE IF NOT EXISTS asistencias (
  id_horario INTEGER REFERENCES horarios, fecha TEXT, id_alum_programa INTEGER, ind_asistencia INTEGER,
  ind_llegada_tarde INTEGER, ind_excusa INTEGER, PRIMARY KEY (id_horario, fecha, id_alum_programa));
CREATE TABLE IF NOT EXISTS cro_docente (
  id_cro_docente INTEGER PRIMARY KEY, id_horario INTEGER REFERENCES horarios, fecha TEXT,
  ind_utilizada INTEGER NOT NULL DEFAULT 0, justificacion TEXT NOT NULL DEFAULT '', UNIQUE (id_horario, fecha));
CREATE TABLE IF NOT EXISTS procesos (
  id_alum_programa INTEGER REFERENCES alum_programa, cod_periodo TEXT, ind_pro_realizado INTEGER, nom_actividad TEXT,
  msg_oferta TEXT, num_niv_cursa INTEGER, num_nivel_atras INTEGER, num_nivel_adelante INTEGER,
  min_uni_matricular INTEGER, max_uni_matricular INTEGER, max_uni_adicionar INTEGER, nom_sede TEXT,
  PRIMARY KEY (id_alum_programa, cod_periodo));
CREATE TABLE IF NOT EXISTS tem_matricula (
  id_tem_matricula INTEGER PRIMARY KEY, id_alum_programa INTEGER REFERENCES alum_programa, cod_periodo TEXT,
  cod_materia TEXT REFERENCES materias, id_grupo INTEGER REFERENCES grupos, ind_pro_no_realizado INTEGER NOT NULL DEFAULT 1,
  msg_cju TEXT);
CREATE TABLE IF NOT EXISTS equivalencias (cod_materia TEXT, cod_materia_equivale TEXT, PRIMARY KEY (cod_materia, cod_materia_equivale));
CREATE TABLE IF NOT EXISTS liquidaciones (
  id_enc_liquidacion INTEGER PRIMARY KEY, id_alum_programa INTEGER REFERENCES alum_programa, nom_tip_liquidacion TEXT,
  est_liquidacion TEXT, nom_tarifa TEXT, nom_banco TEXT, fec_liquidacion TEXT, fec_pago TEXT, cod_periodo TEXT);
CREATE TABLE IF NOT EXISTS det_liquidacion (
  id_det_liquidacion INTEGER PRIMARY KEY, id_enc_liquidacion INTEGER REFERENCES liquidaciones, nom_concepto TEXT,
  valor INTEGER, amortizado INTEGER, fec_amortizado TEXT);
CREATE TABLE IF NOT EXISTS listas (tip_tabla TEXT, orden INTEGER, valor TEXT, PRIMARY KEY (tip_tabla, orden));
CREATE TABLE IF NOT EXISTS restauraciones (id INTEGER PRIMARY KEY, id_tercero INTEGER, fecha TEXT);
)sql";

}  // namespace

// The steps depend on their order: the tables must exist before meta can be queried, and the seed
// needs all of them. On a database that is already seeded, only the journal mode, the table
// statements and one query run, and no row changes.
bool prepareDatabase(Db& db) {
    // SQLite cannot switch to write-ahead logging inside a transaction, so this stands before the
    // one below. The mode is kept in the database file and brings the "-wal" and "-shm"
    // companions, which is why a reset in main.cpp removes those names as well.
    db.script("PRAGMA journal_mode = WAL");
    // IF NOT EXISTS leaves existing tables exactly as they are, so a column added to the SQL does
    // not reach a file created earlier; such a file has to be recreated with --reset. Many seed
    // inserts give their values by position, so moving or adding a column means changing the
    // matching insert too.
    db.script(kSchema);
    // Only the presence of the row counts, not its value. If the marker were deleted from a filled
    // database, the seed would run again and fail on the primary keys already in use.
    if (!db.row("SELECT valor FROM meta WHERE clave = 'sembrado'").is_null()) return false;
    // The marker is written in the same transaction as the rows it vouches for, so the two are
    // committed together. Grouping the inserts also spares SQLite a separate commit for each row.
    db.transaction([&] {
        // Group, period and payment dates are worked out from this day and stored, so they stay
        // put as the database ages. The entry windows of grade items are different: they are
        // stored as day counts and compared with 0 on each request, so an item seeded as open
        // remains open.
        seedDatabase(db, localNow().today);
        // The stored day tells when the seed ran and is not read back by the check above. Should
        // seeding throw, this statement is not reached.
        db.run("INSERT INTO meta (clave, valor) VALUES ('sembrado', ?)", {isoDate(localNow().today)});
    });
    // The caller uses this to report "seeded" instead of "using" in its start message.
    return true;
}

}  // namespace demo
