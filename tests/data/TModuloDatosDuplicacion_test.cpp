// Duplication of documents and records: header and lines under a new key
// with their responsibility rows, all or nothing; add with duplication;
// the record buffer shared by every form; records copied by statement.
#include "data/TZRBQuery.h"
#include "tests/data/DuplicacionPrueba.h"

class Duplicacion : public DocumentosPrueba {
protected:
    // The order A/1 shown with its lines, as its form shows it.
    void AbrirDocumento()
    {
        cabecera = Tabla("PEDIDO");
        ASSERT_TRUE(cabecera->Locate("Serie;Numero", QVariantList{"A", 1}));
        lineas = Tabla("LINPEDI");
        lineas->SetRange({"A", 1}, {"A", 1});
    }
    std::unique_ptr<TZRBTable> cabecera, lineas;
};

TEST_F(Duplicacion, CabeceraYLineasConSuResponsabilidad)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    AbrirDocumento();
    EXPECT_EQ(modulo->DuplicarCabecerasLineas(cabecera.get(), lineas.get(), "A;2"), "");
    EXPECT_EQ(Filas("SELECT Serie, Numero, Cliente FROM PEDIDO ORDER BY Serie, Numero"),
              (QStringList{"A/1/CLI1", "A/2/CLI1"}));
    EXPECT_EQ(Filas("SELECT Serie, Numero, Linea, Articulo FROM LINPEDI WHERE Numero = 2 ORDER BY Linea"),
              (QStringList{"A/2/1/X", "A/2/2/Y"}));
    // The lines' keys keep their final "|"; the table form's header key
    // has none.
    EXPECT_EQ(
        Filas("SELECT NombreTabla, ClaveTabla, RealizadoPor, COALESCE(AprobadoPor, 0), COALESCE(RegistradoPor, 0) "
              "FROM RESPDOC ORDER BY NombreTabla, ClaveTabla"),
        (QStringList{"LINPEDI/A|1|2|/7/0/0", "LINPEDI/A|2|2|/7/0/0", "PEDIDO/A|1/5/7/7", "PEDIDO/A|2/5/7/7"}));
    EXPECT_EQ(cabecera->FieldByName("Numero")->AsInteger(), 2);
    EXPECT_FALSE(Empresa().InTransaction());

    // Asked of the user, with a blank key value given; no responsibility.
    ActivarResponsabilidad(false);
    Mensajes().PresetAnswers({"B", "7"});
    EXPECT_EQ(modulo->DuplicarCabecerasLineasX(cabecera.get(), {nullptr}), "");
    EXPECT_EQ(Filas("SELECT Serie, Numero FROM PEDIDO WHERE Numero = 7"), QStringList{"B/7"});
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM RESPDOC"), QStringList{"4"});
}

TEST_F(Duplicacion, UnaLineaQueFallaLoDeshaceTodo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    AbrirDocumento();
    const QStringList antes = Filas("SELECT NombreTabla, ClaveTabla FROM RESPDOC ORDER BY ClaveTabla");
    const QString r = modulo->DuplicarCabecerasLineas(cabecera.get(), lineas.get(), "A;3");
    EXPECT_TRUE(r.startsWith("Error: La línea A|1|2| de LINPEDI no se ha podido copiar.")) << r.toStdString();
    EXPECT_TRUE(Filas("SELECT Serie FROM PEDIDO WHERE Numero = 3").isEmpty());
    EXPECT_TRUE(Filas("SELECT Serie FROM LINPEDI WHERE Numero = 3").isEmpty());
    EXPECT_EQ(Filas("SELECT NombreTabla, ClaveTabla FROM RESPDOC ORDER BY ClaveTabla"), antes);
    EXPECT_FALSE(Empresa().InTransaction());
    EXPECT_EQ(cabecera->FieldByName("Numero")->AsInteger(), 1);

    // A header key already taken: nothing of the lines either.
    EXPECT_TRUE(modulo->DuplicarCabecerasLineas(cabecera.get(), lineas.get(), "A;1").startsWith("Error: "));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM LINPEDI"), QStringList{"3"});
}

TEST_F(Duplicacion, ValoresDeClaveRechazados)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    AbrirDocumento();
    const struct {
        const char* Valor;
        const char* Aviso;
    } casos[] = {
        {"A;1234567890", "¡El valor introducido es demasiado grande (el máximo es de 9 dígitos)!"},
        {"A;0", "¡ El valor debe estar entre 1 y 999999999 !"},
        {"$ValorEnBlanco$;;", "¡Debe introducir algún valor!"},
    };
    for (const auto& c : casos) {
        Mensajes().ClearShown();
        EXPECT_EQ(modulo->DuplicarCabecerasLineas(cabecera.get(), lineas.get(), c.Valor), "Cancelada") << c.Valor;
        ASSERT_EQ(Mensajes().Shown.size(), 1) << c.Valor;
        EXPECT_EQ(Mensajes().Shown[0].Texto, QString::fromUtf8(c.Aviso));
    }
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM PEDIDO"), QStringList{"1"});
}

// A small-integer key: at most 4 digits, from 1 to 9999.
TEST_F(Duplicacion, ClavePequenaDeCuatroCifras)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("CREATE TABLE RUTA (Numero " + Tipo(fw::db::TColumnKind::SmallInt) + " NOT NULL, Nombre "
             + Tipo(fw::db::TColumnKind::Text, 20) + ", CONSTRAINT RUTA_Clave1 PRIMARY KEY (Numero))");
    Ejecutar("INSERT INTO RUTA VALUES (7, 'Corte')");
    auto ruta = Tabla("RUTA");
    const struct {
        const char* Valor;
        const char* Aviso; // "" when the copy goes through
    } casos[] = {
        {"12345", "¡El valor introducido es demasiado grande (el máximo es de 4 dígitos)!"},
        {"0", "¡ El valor debe estar entre 1 y 9999 !"},
        {"-1", "¡ El valor debe estar entre 1 y 9999 !"},
        {"9999", ""},
    };
    for (const auto& c : casos) {
        Mensajes().ClearShown();
        const QString r = modulo->DuplicarCabecerasLineasX(ruta.get(), {nullptr}, c.Valor);
        if (!*c.Aviso) {
            EXPECT_EQ(r, "") << c.Valor;
            EXPECT_TRUE(Mensajes().Shown.isEmpty()) << c.Valor;
            continue;
        }
        EXPECT_EQ(r, "Cancelada") << c.Valor;
        ASSERT_EQ(Mensajes().Shown.size(), 1) << c.Valor;
        EXPECT_EQ(Mensajes().Shown[0].Texto, QString::fromUtf8(c.Aviso)) << c.Valor;
    }
    EXPECT_EQ(Filas("SELECT Numero, Nombre FROM RUTA ORDER BY Numero"), (QStringList{"7/Corte", "9999/Corte"}));
}

// A line table that cannot be opened for the copy is left out with a
// warning; the header and the other line tables are copied.
TEST_F(Duplicacion, TablaDeLineasQueNoSeAbreSeSalta)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("CREATE TABLE LINPEDX (Serie " + Tipo(fw::db::TColumnKind::Text, 4) + " NOT NULL, Numero "
             + Tipo(fw::db::TColumnKind::Integer) + " NOT NULL, Linea " + Tipo(fw::db::TColumnKind::Integer)
             + " NOT NULL, CONSTRAINT LINPEDX_Clave1 PRIMARY KEY (Serie, Numero, Linea))");
    Ejecutar("INSERT INTO LINPEDX VALUES ('A', 1, 1)");
    AbrirDocumento();
    auto perdida = Tabla("LINPEDX");
    perdida->SetRange({"A", 1}, {"A", 1});
    Ejecutar("DROP TABLE LINPEDX");
    // Gone for good: no structure makes it again.
    servicios->CrearDeVerdad = false;
    servicios->RespuestaCreacion = false;
    ActivarResponsabilidad(false);
    Mensajes().ClearShown();
    EXPECT_EQ(modulo->DuplicarCabecerasLineasX(cabecera.get(), {perdida.get(), lineas.get()}, "A;5"), "");
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown[0].Texto, QString::fromUtf8("¡El registro está bloqueado por otro usuario!"));
    EXPECT_EQ(Filas("SELECT Serie, Numero, Cliente FROM PEDIDO WHERE Numero = 5"), QStringList{"A/5/CLI1"});
    EXPECT_EQ(Filas("SELECT Linea, Articulo FROM LINPEDI WHERE Numero = 5 ORDER BY Linea"),
              (QStringList{"1/X", "2/Y"}));
    EXPECT_EQ(cabecera->FieldByName("Numero")->AsInteger(), 5);
    EXPECT_FALSE(Empresa().InTransaction());
}

TEST_F(Duplicacion, CabeceraYLineasDeConsultas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TZRBQuery cab, lin;
    for (auto [q, sql] : {std::pair{&cab, "SELECT * FROM PEDIDO WHERE Serie = 'A' AND Numero = 1"},
                          std::pair{&lin, "SELECT * FROM LINPEDI WHERE Serie = 'A' AND Numero = 1 ORDER BY Linea"}}) {
        q->SetConexionDirecta(&Empresa());
        q->SetSQLText(sql);
        q->Open();
    }
    // Here the header's keys keep their final "|", as the lines' do.
    Ejecutar("INSERT INTO RESPDOC VALUES ('PEDIDO', 'A|1|', 5, NULL, NULL, NULL, NULL, NULL)");
    EXPECT_EQ(modulo->DuplicarCabecerasLineas(&cab, &lin, "A;4"), "");
    EXPECT_EQ(Filas("SELECT Linea, Articulo FROM LINPEDI WHERE Numero = 4 ORDER BY Linea"),
              (QStringList{"1/X", "2/Y"}));
    EXPECT_EQ(Filas("SELECT ClaveTabla, RealizadoPor FROM RESPDOC WHERE ClaveTabla LIKE 'A|4%' ORDER BY 1"),
              (QStringList{"A|4|/5", "A|4|2|/7"}));
    // A failing line undoes the header too.
    EXPECT_TRUE(modulo->DuplicarCabecerasLineas(&cab, &lin, "A;3").startsWith("Error: "));
    EXPECT_TRUE(Filas("SELECT Serie FROM PEDIDO WHERE Numero = 3").isEmpty());
    EXPECT_FALSE(Empresa().InTransaction());
}

// Queries take the same road: a line table that cannot be opened for the
// copy is left out with a warning and the other lines are copied.
TEST_F(Duplicacion, ConsultaDeLineasQueNoSeAbreSeSalta)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("CREATE TABLE LINPEDX (Serie " + Tipo(fw::db::TColumnKind::Text, 4) + " NOT NULL, Numero "
             + Tipo(fw::db::TColumnKind::Integer) + " NOT NULL, Linea " + Tipo(fw::db::TColumnKind::Integer)
             + " NOT NULL, CONSTRAINT LINPEDX_Clave1 PRIMARY KEY (Serie, Numero, Linea))");
    Ejecutar("INSERT INTO LINPEDX VALUES ('A', 1, 1)");
    TZRBQuery cab, perdida, lin;
    for (auto [q, sql] : {std::pair{&cab, "SELECT * FROM PEDIDO WHERE Serie = 'A' AND Numero = 1"},
                          std::pair{&perdida, "SELECT * FROM LINPEDX WHERE Serie = 'A' AND Numero = 1"},
                          std::pair{&lin, "SELECT * FROM LINPEDI WHERE Serie = 'A' AND Numero = 1 ORDER BY Linea"}}) {
        q->SetConexionDirecta(&Empresa());
        q->SetSQLText(sql);
        q->Open();
    }
    Ejecutar("DROP TABLE LINPEDX");
    servicios->CrearDeVerdad = false;
    servicios->RespuestaCreacion = false;
    ActivarResponsabilidad(false);
    Mensajes().ClearShown();
    EXPECT_EQ(modulo->DuplicarCabecerasLineasX(&cab, {&perdida, &lin}, "A;5"), "");
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown[0].Texto, QString::fromUtf8("¡El registro está bloqueado por otro usuario!"));
    EXPECT_EQ(Filas("SELECT Serie, Numero, Cliente FROM PEDIDO WHERE Numero = 5"), QStringList{"A/5/CLI1"});
    EXPECT_EQ(Filas("SELECT Linea, Articulo FROM LINPEDI WHERE Numero = 5 ORDER BY Linea"),
              (QStringList{"1/X", "2/Y"}));
    EXPECT_FALSE(Empresa().InTransaction());
}

TEST_F(Duplicacion, AgregarConDuplicacionYRepetirValor)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla("PEDIDO");
    t->Append();
    modulo->AgregarConDuplicacion(t.get(), "A;1;");
    EXPECT_EQ(t->FieldByName("Cliente")->AsString(), "CLI1");
    EXPECT_EQ(t->FieldByName("HoraInicio")->AsDateTime().time(), QTime(9, 30));
    EXPECT_TRUE(t->FieldByName("Serie")->IsNull());
    EXPECT_TRUE(t->FieldByName("Numero")->IsNull());
    t->FieldByName("Cliente")->SetAsString("otro");
    modulo->AgregarConDuplicacion(t.get(), "A;99;"); // no such row: unchanged
    EXPECT_EQ(t->FieldByName("Cliente")->AsString(), "otro");
    modulo->DuplicarValorCampo(t.get(), t->FieldByName("Cliente"), "A;1");
    EXPECT_EQ(t->FieldByName("Cliente")->AsString(), "CLI1");
    t->Cancel();
}

TEST_F(Duplicacion, BufferDeRegistroCompartido)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("UPDATE PEDIDO SET Cliente = 'a|b'");
    auto origen = Tabla("PEDIDO");
    EXPECT_EQ(modulo->CopiarRegistroAlBuffer(origen.get()), "A|1|a b|01/03/2024|09:30:00|");
    EXPECT_EQ(TModuloDatos::BufferRegistro(), "A|1|a b|01/03/2024|09:30:00|");
    // (Names as the engine's catalog writes them: PostgreSQL folds them.)
    EXPECT_EQ(modulo->CopiarRegistroAlBufferConNombres(origen.get(), "FormatoINI").toLower(),
              "serie=a\r\nnumero=1\r\ncliente=a|b\r\nfecha=01/03/2024\r\nhorainicio=09:30:00\r\n");

    // Another form pastes it: the key fields of its index keep theirs.
    modulo->CopiarRegistroAlBuffer(origen.get());
    auto destino = Tabla("PEDIDO");
    destino->Append();
    destino->FieldByName("Serie")->SetAsString("C");
    destino->FieldByName("Numero")->SetAsInteger(5);
    modulo->PegarRegistroDelBuffer(destino.get(), "SinIndices");
    destino->Post();
    EXPECT_EQ(Filas("SELECT Serie, Numero, Cliente FROM PEDIDO WHERE Serie = 'C'"), QStringList{"C/5/a b"});
    EXPECT_EQ(modulo->MirarRegistroSinTabla("PEDIDO", "C;5", "HoraInicio").toList().value(0).toString(), "09:30:00");

    // Fewer values than fields: the rest become empty; an empty dataset
    // empties the buffer.
    TModuloDatos::BufferRegistro() = "D|6|";
    destino->Append();
    modulo->PegarRegistroDelBuffer(destino.get(), "");
    EXPECT_EQ(destino->FieldByName("Cliente")->AsString(), "");
    destino->Post();
    origen->SetRange({"Z"}, {"Z"});
    EXPECT_EQ(modulo->CopiarRegistroAlBuffer(origen.get()), "");
}

TEST_F(Duplicacion, CopiasDeCamposYRegistros)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto a = Tabla("PEDIDO");
    auto b = Tabla("PEDIDO");
    b->Append();
    modulo->CopiaCamposCoincidentes(a.get(), b.get(), "Serie;;Cliente", "");
    EXPECT_EQ(b->FieldByName("Serie")->AsString(), "A");
    EXPECT_TRUE(b->FieldByName("Cliente")->IsNull());
    b->Cancel();

    // Values are bound: a quote travels as it is.
    EXPECT_EQ(
        modulo->DuplicarRegistro("PEDIDO\r\nSerie=A\r\nNumero=1\r\nCliente=O'Brien\r\nNoHay=1", "PEDIDO\r\nNumero=9"),
        "");
    EXPECT_EQ(Filas("SELECT Serie, Numero, Cliente FROM PEDIDO WHERE Numero = 9"), QStringList{"A/9/O'Brien"});
    EXPECT_TRUE(modulo->DuplicarRegistro("PEDIDO\r\nSerie=A\r\nNumero=9", "PEDIDO").startsWith("Error"));
}

// A failure met while entering a record like another one reaches the user
// in the system's words: none ends in silence.
TEST_F(Duplicacion, LosFallosSeAvisan)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto pedido = Tabla("PEDIDO");
    // A table that reaches no database: every read of it fails.
    TZRBTable suelta;
    suelta.SetTableName("PEDIDO");
    const QString sinConexion = "La tabla PEDIDO no tiene conexión";
    const struct {
        const char* Caso;
        std::function<void()> Accion;
    } casos[] = {
        {"AgregarConDuplicacion", [&] { modulo->AgregarConDuplicacion(&suelta, "A;1;"); }},
        {"DuplicarValorCampo", [&] { modulo->DuplicarValorCampo(&suelta, pedido->FieldByName("Cliente"), "A;1"); }},
        {"CopiarRegistros", [&] { modulo->CopiarRegistros(pedido.get(), &suelta, "Agregar"); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Mensajes().ClearShown();
        c.Accion();
        ASSERT_EQ(Mensajes().Shown.size(), 1);
        EXPECT_EQ(Mensajes().Shown[0].Tipo, "A");
        EXPECT_TRUE(Mensajes().Shown[0].Texto.contains(sinConexion)) << Mensajes().Shown[0].Texto.toStdString();
    }
}

TEST_F(Duplicacion, UnaCopiaQueFallaSeCancelaYSeAvisa)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The copy of order A/2 is refused: the copy is undone whole and said.
    using fw::db::TColumnKind;
    Ejecutar(
        "CREATE TABLE COPIAPED (Serie " + Tipo(TColumnKind::Text, 4) + " NOT NULL, Numero " + Tipo(TColumnKind::Integer)
        + " NOT NULL, Cliente " + Tipo(TColumnKind::Text, 40)
        + ", CONSTRAINT COPIAPED_Clave1 PRIMARY KEY (Serie, Numero), CONSTRAINT COPIAPED_No2 CHECK (Numero <> 2))");
    Ejecutar("INSERT INTO PEDIDO (Serie, Numero, Cliente) VALUES ('A', 2, 'CLI2')");
    auto origen = Tabla("PEDIDO");
    auto destino = Tabla("COPIAPED");
    Mensajes().ClearShown();
    modulo->CopiarRegistros(origen.get(), destino.get(), "Agregar");
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown[0].Tipo, "A");
    EXPECT_FALSE(Mensajes().Shown[0].Texto.isEmpty());
    EXPECT_TRUE(Filas("SELECT Serie, Numero FROM COPIAPED").isEmpty());
    EXPECT_FALSE(Empresa().InTransaction());
    EXPECT_EQ(destino->State(), fw::dataset::TDataSetState::dsBrowse);
}

TEST_F(Duplicacion, DuplicarRegistroSinCatalogoEsUnaFalla)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Without a company database the destination's columns cannot be read:
    // a failure told and given back, never an empty (successful) answer.
    InstalarContextoDatos(nullptr);
    const QString r = modulo->DuplicarRegistro("PEDIDO\r\nSerie=A\r\nNumero=1", "PEDIDO\r\nNumero=9");
    InstalarContextoDatos(servicios.get());
    EXPECT_TRUE(r.startsWith("Error. No es posible ejecutar la sentencia SQL. Motivo: ")) << r.toStdString();
    ASSERT_FALSE(Mensajes().Shown.isEmpty());
    EXPECT_EQ(Mensajes().Shown[0].Texto, r);
    EXPECT_TRUE(Filas("SELECT Numero FROM PEDIDO WHERE Numero = 9").isEmpty());
}
