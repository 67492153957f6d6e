// The real telva-demo-service over loopback: requests are built the way the app builds them (Base64
// JSON bodies, the Base64 token appended to the query unencoded) and replies are read as the app reads
// them (status, errors.form, totalRows, response and the per-call keys).
#include "demo_client.h"

namespace {

using namespace demo_test;

// ---- status service, colour, photo ----

TEST_F(DemoServiceTest, StatusServiceNamesItsOwnAcademicBaseAndReportsActive) {
    // The app asks this lookup where the academic services live. The service listens on a port
    // picked at start, so the address it returns has to be built from the running port rather than
    // stored.
    const auto lookup = send("POST", "/segf93/services/segf93/mantisbug/app_url?username=VOSTRAPRIMA&app_version=3.1.31", encode(kFetch));
    ASSERT_EQ(lookup.json["totalRows"], 1);
    EXPECT_EQ(lookup.rows()[0]["url_proyecto"], "http://127.0.0.1:" + std::to_string(service_->port()) + "/demo/services");

    const auto state = send("POST", "/segf93/services/segf93/mantisbug/estado?username=VOSTRAPRIMA", encode(kFetch));
    ASSERT_EQ(state.json["totalRows"], 1);
    EXPECT_EQ(state.rows()[0]["estado"], true);

    const auto colour = send("POST", base() + "/pacf1a/srccolorapp/fetch?app_key=1", encode({{"auth", "1"}}));
    ASSERT_EQ(colour.json["totalRows"], 1);
    const auto hex = colour.rows()[0]["pri_col_app"].get<std::string>();
    // Seven characters are the hash sign and six more, as in #RRGGBB.
    EXPECT_EQ(hex.size(), 7U);
    EXPECT_EQ(hex[0], '#');
}

TEST_F(DemoServiceTest, PhotoIsAJpegOfTheRequestedWidthAndUnknownPeopleHaveNone) {
    const auto photo = send("GET", "/demo/images/dynamic/foto/1/1020304050/1020304050.jpg?width=150", "");
    ASSERT_EQ(photo.http, 200);
    ASSERT_GT(photo.body.size(), 200U);
    // A JPEG opens with the bytes FF D8 and closes with FF D9, so checking both ends also catches
    // a reply cut short.
    EXPECT_EQ(photo.body.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(photo.body.substr(photo.body.size() - 2), "\xFF\xD9");
    // FF C0 marks the baseline frame header. After the two marker bytes come a two-byte length and
    // one precision byte, which puts the height at offsets 5 and 6 and the width at 7 and 8, high
    // byte first. A width of 150 is stored as 00 96; without the cast to an unsigned byte, 96
    // would turn negative where char is signed.
    const auto sof = photo.body.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    const int height = (std::uint8_t(photo.body[sof + 5]) << 8) | std::uint8_t(photo.body[sof + 6]);
    const int width = (std::uint8_t(photo.body[sof + 7]) << 8) | std::uint8_t(photo.body[sof + 8]);
    EXPECT_EQ(width, 150);
    EXPECT_EQ(height, 150);

    const auto other = send("GET", "/demo/images/dynamic/foto/1/79845123/79845123.jpg?width=150", "");
    EXPECT_NE(other.body, photo.body) << "each person gets a picture of their own";
    // The person number 0 belongs to nobody, and the reply is a plain 404 rather than a
    // placeholder picture.
    EXPECT_EQ(send("GET", "/demo/images/dynamic/foto/1/0/0.jpg?width=150", "").http, 404);
}

// ---- sign-in ----

TEST_F(DemoServiceTest, SignInAnswersEveryOutcomeOfTheScenarioAccounts) {
    // Status -8 covers both an accepted sign-in and a forced password change, so the outer status
    // alone cannot tell them apart; statusIntern does, with 0 for the first and -51 for the
    // second. The rows also fix that user names ignore case while passwords do not, and that an
    // unknown user gets the same -1 as a wrong password.
    const struct {
        const char* name;
        const char* user;
        const char* password;
        int status;
        int statusIntern;       // 0: accepted, -51: must change, 1: key absent
        const char* idTercero;  // expected on acceptance
    } cases[] = {
        {"student", "lmartinez", "Estudiante1*", -8, 0, "1001"},
        {"teacher", "cperez", "Docente1*", -8, 0, "2001"},
        {"student and teacher", "agarcia", "Mixto1*", -8, 0, "3001"},
        {"other profile", "jrodriguez", "Otro1*", -8, 0, "4001"},
        {"user name in capitals", "LMARTINEZ", "Estudiante1*", -8, 0, "1001"},
        {"forced password change", "mlopez", "Cambio1*", -8, -51, nullptr},
        {"blocked", "dhernandez", "Bloqueo1*", -5, 1, nullptr},
        {"already signed in", "sramirez", "Sesion1*", -20, 1, nullptr},
        {"wrong password", "lmartinez", "Estudiante2*", -1, 1, nullptr},
        {"password differing in case", "lmartinez", "estudiante1*", -1, 1, nullptr},
        {"unknown user", "nadie", "Estudiante1*", -1, 1, nullptr},
        {"student without an account", "1007654321", "", -1, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = signIn(c.user, c.password);
        EXPECT_EQ(reply.status(), c.status);
        // The value 1 is only this table's own mark for an absent key; the service is not expected
        // to send it.
        if (c.statusIntern == 1) {
            EXPECT_FALSE(reply.json.contains("statusIntern"));
        } else {
            // The fallback 999 matches no row, so an absent key fails here instead of passing as
            // 0.
            EXPECT_EQ(reply.json.value("statusIntern", 999), c.statusIntern);
        }
        if (c.idTercero) {
            // The reply carries the number as an integer. A missing one becomes "0", which differs
            // from every expected id.
            EXPECT_EQ(std::to_string(reply.json.value("idTercero", 0)), c.idTercero);
            EXPECT_FALSE(reply.json.value("identification", "").empty());
            EXPECT_FALSE(reply.json.value("codPeriodo", "").empty());
            EXPECT_TRUE(reply.json.contains("empPerfil") && reply.json.contains("idEmpresa"));
        } else {
            EXPECT_FALSE(reply.json.contains("idTercero")) << "a refused sign-in reveals no identity";
        }
    }
    // Two accounts carry an extra text: the blocked one explains itself under errors.userName, and
    // the one with a pending request is signed in but gets a message along with it.
    EXPECT_FALSE(signIn("dhernandez", "Bloqueo1*").json["errors"].value("userName", "").empty());
    EXPECT_FALSE(signIn("agarcia", "Mixto1*").json.value("msgReqPendiente", "").empty());
}

TEST_F(DemoServiceTest, ProfilesOfEachAccountMarkTheDefaultOne) {
    // The codes are compared as a sequence, so the order of the rows counts too; the request asks
    // for them sorted by cod_perfil.
    const struct { const char* name; const char* id; std::vector<std::string> codes; const char* defaultCode; } cases[] = {
        {"student", "1001", {"1"}, "1"},
        {"teacher", "2001", {"3"}, "3"},
        {"student and teacher", "3001", {"1", "3"}, "1"},
        {"other profiles only", "4001", {"5", "8"}, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = call("POST", "/basf00/profile/fetch", tokenFor(c.id), "", {{"operationType", "fetch"}, {"sortBy", {"cod_perfil"}}});
        ASSERT_EQ(reply.status(), 0);
        std::vector<std::string> codes;
        std::string byDefault;
        for (const auto& row : reply.rows()) {
            codes.push_back(row["cod_perfil"]);
            // byDefault stays empty when no row is marked, which then fails against the expected
            // code.
            if (row["ind_defecto"] == true) byDefault = row["cod_perfil"];
            EXPECT_FALSE(row.value("nom_perfil", "").empty());
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(byDefault, c.defaultCode);
    }
}

// ---- menu calls: profile, period, person, sign-out ----

TEST_F(DemoServiceTest, MakingAProfileTheDefaultPersistsAcrossARestart) {
    // The token is made once and used on both sides of the restart, so it must not depend on
    // anything the first process kept in memory.
    const auto token = tokenFor("3001");
    const Json body = {{"operationType", "update"}, {"data", {{"emp_perfil", 1}, {"cod_perfil", "3"}, {"ind_defecto", true}}},
                       {"oldValues", {{"cod_perfil", "3"}, {"nom_perfil", "Docente"}, {"emp_perfil", 1}, {"id_tercero", 65}}}};
    ASSERT_EQ(call("PUT", "/basf00/profile/update", token, "", body).status(), 0);
    restart();
    const auto profiles = call("POST", "/basf00/profile/fetch", token);
    // Every row is checked, not just the chosen one: profile 3 must be marked and profile 1, the
    // default in the seed, must have lost its mark.
    for (const auto& row : profiles.rows()) EXPECT_EQ(row["ind_defecto"], row["cod_perfil"] == "3") << row.dump();

    // Only data changes in this copy, while oldValues still names profile 3, which the user does
    // hold. The refusal therefore has to come from the code in data.
    Json foreign = body;
    foreign["data"]["cod_perfil"] = "5";  // a profile the user does not hold
    const auto refused = call("PUT", "/basf00/profile/update", token, "", foreign);
    EXPECT_EQ(refused.status(), -1);
    EXPECT_FALSE(refused.form().empty());
}

TEST_F(DemoServiceTest, PersonUpdateStoresTheEditableFieldsAndPersists) {
    const auto token = tokenFor("1001");
    // The person in the query and the one in the body are separate: id changes only the query,
    // while data keeps its own id_tercero. The last refusal below relies on that.
    auto update = [&](const Json& data, const std::string& id = "1001") {
        return call("PUT", "/basf15/bastercero/update", token, "&id_tercero=" + id,
                    {{"dataSource", "BASF15_BASTERCERODATASOURCE"}, {"operationType", "update"}, {"data", data}});
    };
    // Mixes three kinds of field: values to store, an empty phone that must be stored as empty
    // rather than skipped, and a changed name that is accepted in the request but must not be
    // written.
    const Json edited = {{"num_criteria", 1}, {"id_tercero", "1001"}, {"nom_tercero", "Otra"}, {"pri_apellido", "Persona"},
                         {"tel_residencia", "601 555 1234"}, {"tel_cecular", ""}, {"dir_email_per", "laura.m@correo.example"}};
    ASSERT_EQ(update(edited).status(), 0);
    // Reading back from a new process shows that the values reached the database and not just
    // memory.
    restart();
    const auto person = call("POST", "/basf15/bastercero/fetch", token, "&id_tercero=1001").rows().at(0);
    EXPECT_EQ(person["tel_residencia"], "601 555 1234");
    EXPECT_EQ(person["tel_cecular"], "");
    EXPECT_EQ(person["dir_email_per"], "laura.m@correo.example");
    EXPECT_EQ(person["nom_tercero"], "Laura") << "names are not editable through this call";

    // Each row spoils one thing in a body that was accepted a moment ago, so the refusal can only
    // come from that one change.
    const struct { const char* name; Json change; const char* id; } refusals[] = {
        {"e-mail without domain", {{"dir_email_per", "laura@"}}, "1001"},
        {"letters in the phone", {{"tel_residencia", "llamar tarde"}}, "1001"},
        {"a number instead of text", {{"tel_cecular", 3001234567}}, "1001"},
        {"someone else's record", {{"tel_residencia", "1"}}, "2001"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        Json data = edited;
        // Overwrites the keys named in the change and leaves the others as they are in edited.
        data.update(r.change);
        const auto reply = update(data, r.id);
        EXPECT_EQ(reply.status(), -1);
        EXPECT_FALSE(reply.form().empty());
    }
    // A refused update must not write part of its data. The phone is the field to look at, because
    // two of the refused bodies tried to replace it.
    const auto unchanged = call("POST", "/basf15/bastercero/fetch", token, "&id_tercero=1001").rows().at(0);
    EXPECT_EQ(unchanged["tel_residencia"], "601 555 1234");
    // Reading is guarded like writing: the token of person 1001 cannot fetch person 2001.
    EXPECT_EQ(call("POST", "/basf15/bastercero/fetch", token, "&id_tercero=2001").status(), -1);
}

TEST_F(DemoServiceTest, MakingAPeriodTheDefaultIsWhatTheNextSignInReports) {
    const auto token = tokenFor("2001", "3");
    const auto periods = call("POST", "/core/srcterperiodo/fetch", token);
    // With fewer than two periods there would be no other one to switch to.
    ASSERT_GE(periods.rows().size(), 2U);
    std::string other;
    for (const auto& row : periods.rows())
        if (row["ind_defecto"] == false) other = row["cod_periodo"];
    ASSERT_FALSE(other.empty());
    // Here the period to mark is named in oldValues, while data carries only the person and the
    // flag. The profile update differs: it takes the code from data.
    const Json body = {{"dataSource", "BASF10_SRCTERPERIODODATASOURCE"}, {"operationType", "update"},
                       {"data", {{"id_tercero", "2001"}, {"ind_defecto", true}}},
                       {"oldValues", {{"num_criteria", 1}, {"id_tercero", "2001"}, {"cod_periodo", other}, {"ind_defecto", false}}}};
    ASSERT_EQ(call("PUT", "/core/srcterperiodo/update", token, "", body).status(), 0);
    restart();
    // Sign-in is a different call from the one that stored the choice, so this shows that both
    // read the same stored default.
    EXPECT_EQ(signIn("cperez", "Docente1*").json["codPeriodo"], other);

    Json unknown = body;
    // A period the person does not have is refused, and again only the value in oldValues is
    // altered.
    unknown["oldValues"]["cod_periodo"] = "1999-1";
    EXPECT_EQ(call("PUT", "/core/srcterperiodo/update", token, "", unknown).status(), -1);
}

TEST_F(DemoServiceTest, SignOutAnswersWithATableAndASecondOneWithTheSignedOutTokenIsRefused) {
    const std::string storedBody = encode({{"operationType", "fetch"}, {"data", {{"id_tercero", "1001"}, {"estado", true}}}});
    // The DELETE request carries a Base64 body like the other calls, and its reply must contain
    // totalRows even though there are no rows to read.
    const auto out = send("DELETE", base() + "/core/user/remove?usuario=" + tokenFor("1001"), storedBody);
    EXPECT_EQ(out.status(), 0);
    EXPECT_TRUE(out.json.contains("totalRows"));
    // The second call sends the literal token -1 instead of repeating the first one, and it must
    // be refused with a form message.
    const auto again = send("DELETE", base() + "/core/user/remove?usuario=-1", storedBody);
    EXPECT_EQ(again.status(), -1);
    EXPECT_FALSE(again.form().empty());
}

// ---- passwords ----

TEST_F(DemoServiceTest, PasswordChangeChecksItsInputAndReallyChangesThePassword) {
    // No token is sent: the account is identified by its name and current password in the body.
    // That suits an account such as mlopez, whose sign-in yields no identity until the password is
    // changed.
    auto change = [&](const char* user, const char* current, const char* fresh, const char* confirmation) {
        return send("POST", base() + "/basf00/login/add?isc_dataFormat=json",
                    encode({{"operationType", "add"}, {"data", {{"userNameChange", user}, {"passwordChange", current},
                                                                 {"pwdNew", fresh}, {"pwdNewConfirm", confirmation}}}}));
    };
    // Each row breaks a rule of its own. For instance, "ab1" has a letter and a digit but is too
    // short, and "SoloLetras" is long enough but has no digit. The account is the same throughout,
    // so a refusal that changed the password anyway would make the accepted change below fail.
    const struct { const char* name; const char* current; const char* fresh; const char* confirmation; } refusals[] = {
        {"wrong current password", "Otra1234", "Nueva2026x", "Nueva2026x"},
        {"confirmation differs", "Cambio1*", "Nueva2026x", "Nueva2026y"},
        {"same as before", "Cambio1*", "Cambio1*", "Cambio1*"},
        {"too short", "Cambio1*", "ab1", "ab1"},
        {"no digit", "Cambio1*", "SoloLetras", "SoloLetras"},
        {"empty", "Cambio1*", "", ""},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        const auto reply = change("mlopez", r.current, r.fresh, r.confirmation);
        EXPECT_EQ(reply.status(), -1);
        EXPECT_FALSE(reply.form().empty());
    }
    const auto accepted = change("mlopez", "Cambio1*", "Nueva2026x", "Nueva2026x");
    EXPECT_EQ(accepted.status(), 0);
    EXPECT_TRUE(accepted.form().empty());
    restart();
    // Both halves matter after the restart: the old password must stop working and the new one
    // must work, otherwise the change could have been merely acknowledged.
    EXPECT_EQ(signIn("mlopez", "Cambio1*").status(), -1);
    const auto now = signIn("mlopez", "Nueva2026x");
    EXPECT_EQ(now.status(), -8);
    EXPECT_EQ(now.json.value("statusIntern", 999), 0) << "the forced change is done once the password changed";
}

TEST_F(DemoServiceTest, PasswordRecoveryNamesTheMaskedMailboxOrRefusesUnknownUsers) {
    auto restore = [&](const char* user) {
        return send("POST", base() + "/basf00/login/reqrestorepwd?isc_dataFormat=json",
                    encode({{"operationType", "add"}, {"data", {{"userName", user}}}, {"mobile", true}}));
    };
    const auto known = restore("lmartinez");
    EXPECT_EQ(known.status(), 0);
    const auto mail = known.json.value("dirEmail", "");
    // The address keeps its first letter and its domain, with eight asterisks between them, so the
    // reply hints at the mailbox without giving it away.
    EXPECT_NE(mail.find("l********@correo.example"), std::string::npos) << mail;
    const auto unknown = restore("nadie");
    EXPECT_EQ(unknown.status(), -1);
    EXPECT_FALSE(unknown.form().empty());
}

// ---- bad input ----

TEST_F(DemoServiceTest, MalformedTokensAndBodiesAreRefusedAndTheServiceKeepsServing) {
    const auto good = tokenFor("1001");
    // The rows go from the token to the body: first tokens that are absent, undecodable, of the
    // wrong JSON type or for nobody, then, with a valid token, bodies that are broken in similar
    // ways. "hola" and "[1001]" are valid Base64, so those two get past the decoding and must be
    // caught later. The last body is 2 << 20, or 2,097,152, characters long.
    const struct { const char* name; std::string method, path, token, body; } cases[] = {
        {"no token", "POST", "/basf00/profile/fetch", "", encode(kFetch)},
        {"token not Base64", "POST", "/basf00/profile/fetch", "%%%no-base64", encode(kFetch)},
        {"token of a text", "POST", "/basf00/profile/fetch", core::util::base64("hola"), encode(kFetch)},
        {"token of an array", "POST", "/basf00/profile/fetch", core::util::base64("[1001]"), encode(kFetch)},
        {"token without person", "POST", "/basf00/profile/fetch", encode({{"codUsuario", "x"}}), encode(kFetch)},
        {"token of an unknown person", "POST", "/basf00/profile/fetch", tokenFor("999999"), encode(kFetch)},
        {"signed-out token", "POST", "/basf00/profile/fetch", "-1", encode(kFetch)},
        {"body not Base64", "PUT", "/basf00/profile/update", good, "{\"data\":{}}"},
        {"body of truncated JSON", "PUT", "/basf00/profile/update", good, core::util::base64("{\"data\":")},
        {"body of a number", "PUT", "/basf00/profile/update", good, core::util::base64("42")},
        {"empty body", "PUT", "/basf15/bastercero/update", good, ""},
        {"sign-in without body", "POST", "", "", ""},
        {"huge body", "PUT", "/basf15/bastercero/update", good, std::string(2 << 20, 'A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty path stands for the sign-in address, which takes no token. Elsewhere the token
        // is appended without escaping, as the app does it.
        const auto target = c.path.empty() ? base() + "/basf00/login/fetch/lmartinez" : base() + c.path + "?usuario=" + c.token;
        const auto reply = send(c.method, target, c.body);
        EXPECT_EQ(reply.status(), -1) << reply.body;
        EXPECT_FALSE(reply.form().empty());
        // Sent after every bad request, so the row that upset the service is the one named in the
        // failure.
        EXPECT_EQ(call("POST", "/basf00/profile/fetch", good).status(), 0) << "the next request is still served";
    }
}

TEST_F(DemoServiceTest, ATokenWithPlusAndSlashDigitsIsReadAsSent) {
    // Accented names give the high bits that turn into the digits a form decoder would mangle.
    const auto token = encode({{"idTercero", "1001"}, {"nomUsuario", "ÿþý üû ¾>?"}});
    // These two checks guard the test itself: without both digits in the token, the call below
    // would prove nothing. A form decoder would read the plus sign as a space and spoil the
    // Base64.
    ASSERT_NE(token.find('+'), std::string::npos);
    ASSERT_NE(token.find('/'), std::string::npos);
    EXPECT_EQ(call("POST", "/basf00/profile/fetch", token).status(), 0);
}

TEST_F(DemoServiceTest, LogHasOneLinePerRequestWithoutPasswordsOrTokens) {
    const auto token = tokenFor("1001");
    // The replies do not matter here; the three requests are made for the log lines they leave,
    // one with a password, one with a token and one for an unknown path.
    signIn("lmartinez", "Estudiante1*");
    call("POST", "/basf00/profile/fetch", token);
    send("POST", base() + "/no/such/path", encode(kFetch));
    // Requests are served on a pool, so a line may be written after a later request's.
    for (const char* line : {"/basf00/login/fetch/lmartinez 200", "/basf00/profile/fetch 200", "/no/such/path"}) {
        ASSERT_TRUE(service_->waitForOutput(line)) << line;
    }
    // Taken only after all three lines have arrived, so the absence checks below look at a log
    // that includes the requests in question.
    const auto log = service_->output();
    EXPECT_EQ(log.rfind("listening on 127.0.0.1:", 0), 0U) << "the port line comes first";
    EXPECT_NE(log.find("POST /demo/services/basf00/login/fetch/lmartinez 200"), std::string::npos) << log;
    // The status follows the path directly, which shows that the query, where the token travels,
    // is left out of the line.
    EXPECT_NE(log.find("POST /demo/services/basf00/profile/fetch 200"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /demo/services/no/such/path 404"), std::string::npos) << log;
    EXPECT_EQ(log.find("Estudiante1*"), std::string::npos);
    EXPECT_EQ(log.find(token), std::string::npos);
    // The encoded body is looked for as well, since Base64 would hide a logged body from a search
    // for plain text.
    EXPECT_EQ(log.find(encode(kFetch)), std::string::npos);
}

TEST_F(DemoServiceTest, ResetBringsBackTheSeed) {
    // Moves the default from profile 1 to profile 3 first, so that the reset has something to
    // undo.
    ASSERT_EQ(call("PUT", "/basf00/profile/update", tokenFor("3001"), "",
                   {{"data", {{"emp_perfil", 1}, {"cod_perfil", "3"}, {"ind_defecto", true}}}}).status(), 0);
    // The earlier persistence test restarts without this argument and keeps the change; with it,
    // profile 1 must be the default again.
    restart(true);
    for (const auto& row : call("POST", "/basf00/profile/fetch", tokenFor("3001")).rows())
        EXPECT_EQ(row["ind_defecto"], row["cod_perfil"] == "1");
}

}  // namespace
