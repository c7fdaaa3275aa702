// Services over a whole dataset: the multiple delete of exactly the rows
// shown, each with its associated rows; key-to-key navigation of a query;
// a query re-run on conditions; emptying; filters.
#include "data/TZRBQuery.h"
#include "tests/data/DuplicacionPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

// Services that act on a whole dataset are tested on five numbered articles, each with one
// associated row in RESPDOC. Deletes are judged through Quedan, which lists the surviving articles
// and then the surviving associated rows, so a row that lost only one half shows at once. User
// answers are queued in Mensajes before a call, and the screen gate captures what would be
// displayed.
class Navegacion : public DocumentosPrueba {
protected:
    void SetUp() override
    {
        DocumentosPrueba::SetUp();
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE ARTICULO (Codigo " + Tipo(fw::db::TColumnKind::Integer) + " NOT NULL, Nombre "
                 + Tipo(fw::db::TColumnKind::Text, 40) + ", CONSTRAINT ARTICULO_Clave1 PRIMARY KEY (Codigo))");
        // Codes 1 to 5 with names Art1 to Art5 give five articles and five associated rows, the
        // ten entries that Quedan returns while nothing has been deleted.
        for (int i = 1; i <= 5; ++i) {
            Ejecutar("INSERT INTO ARTICULO VALUES (?, ?)", {i, QString("Art%1").arg(i)});
            Ejecutar("INSERT INTO RESPDOC (NombreTabla, ClaveTabla) VALUES ('ARTICULO', ?)", {QString::number(i)});
        }
    }
    void TearDown() override
    {
        InstalarPuertaPantallas(nullptr);
        DocumentosPrueba::TearDown();
    }
    // Only the given code is refused and the other rows can still be deleted. In PostgreSQL the
    // function has to return OLD for those, because a null from a BEFORE row trigger silently
    // skips the delete. SQLite puts the condition in the WHEN clause instead.
    void ProhibirBorrado(int Codigo)
    {
        if (fwtest::UsingPostgres()) {
            Ejecutar(QString("CREATE FUNCTION fw_no_borrar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                             "IF OLD.Codigo = %1 THEN RAISE EXCEPTION 'prohibido'; END IF; RETURN OLD; END $$")
                         .arg(Codigo));
            Ejecutar("CREATE TRIGGER ARTICULO_NoBorrar BEFORE DELETE ON ARTICULO FOR EACH ROW "
                     "EXECUTE FUNCTION fw_no_borrar()");
        } else {
            Ejecutar(QString("CREATE TRIGGER ARTICULO_NoBorrar BEFORE DELETE ON ARTICULO WHEN OLD.Codigo = %1 "
                             "BEGIN SELECT RAISE(ABORT, 'prohibido'); END")
                         .arg(Codigo));
        }
    }
    QStringList Quedan()
    {
        return Filas("SELECT Codigo FROM ARTICULO ORDER BY Codigo")
               + Filas("SELECT ClaveTabla FROM RESPDOC WHERE NombreTabla = 'ARTICULO' ORDER BY ClaveTabla");
    }
};

TEST_F(Navegacion, EliminacionMultipleDeLasFilasMostradas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla("ARTICULO");
    // The table now shows 2, 3 and 4 only. Articles 1 and 5 lie outside the range and must
    // survive.
    t->SetRange({2}, {4});
    // Declining the second question, or silence, deletes nothing.
    Mensajes().PresetAnswers({"SI", "NO"});
    // Declining is a normal end, not an error, so the answer is true although no row was deleted.
    EXPECT_TRUE(modulo->EliminacionMultipleRegistros(t.get(), ""));
    Mensajes().SetGradoSilencioProceso("Silenciosa");
    EXPECT_TRUE(modulo->EliminacionMultipleRegistros(t.get(), ""));
    Mensajes().SetGradoSilencioProceso("");
    EXPECT_EQ(Quedan().size(), 10);

    bool durante = false;
    // The flag is read from inside a delete, the only moment it should be up. Code that hangs on
    // the delete events can use it to tell a multiple delete from a single one, so it must be down
    // again afterwards.
    t->BeforeDelete = [&](fw::dataset::TDataSet&) { durante = modulo->EsEliminacionMultiple; };
    Mensajes().PresetAnswers({"SI", "SI", "SI"});
    EXPECT_TRUE(modulo->EliminacionMultipleRegistros(t.get(), "¿Seguro?"));
    EXPECT_TRUE(durante);
    EXPECT_FALSE(modulo->EsEliminacionMultiple);
    // Articles 1 and 5, followed by their associated rows 1 and 5.
    EXPECT_EQ(Quedan(), (QStringList{"1", "5", "1", "5"}));
    EXPECT_FALSE(Empresa().InTransaction());
}

TEST_F(Navegacion, EliminacionMultipleConIncidencias)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Article 3 is in the middle of the five, so the test also shows that the process goes on
    // after a refusal.
    ProhibirBorrado(3);
    auto t = Tabla("ARTICULO");
    QString titulo, detalle;
    PuertaPantallasPrueba().OnMostrarDetalle = [&](const QString& a, const QString& b, const QString&) {
        titulo = a;
        detalle = b;
    };
    // The answers also cover the question about seeing the detail. Accepting it is what makes the
    // gate receive the title and the text checked below.
    Mensajes().PresetAnswers({"SI", "SI", "SI"});
    EXPECT_FALSE(modulo->EliminacionMultipleRegistros(t.get(), ""));
    // The refused row keeps its associated row; every other one went.
    EXPECT_EQ(Quedan(), (QStringList{"3", "3"}));
    EXPECT_EQ(titulo, "Incidencias en proceso de eliminación múltiple");
    EXPECT_TRUE(detalle.contains("¡No se ha podido eliminar el registro 3!")) << detalle.toStdString();
    // The collecting of messages used during the process must be switched off at the end, even
    // after failures.
    EXPECT_FALSE(Mensajes().ListaMensajesActiva);
    bool preguntado = false;
    for (const auto& m : Mensajes().Shown)
        preguntado = preguntado
                     || m.Texto
                            == "Han ocurrido incidencias en el proceso de eliminación.¿Desea ver el detalle de "
                               "las mismas?";
    EXPECT_TRUE(preguntado);
}

TEST_F(Navegacion, NavegarDataSet)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TZRBQuery q;
    q.SetConexionDirecta(&Empresa());
    // The query returns one row, so moving to a neighbour cannot be a step inside the result: the
    // service has to bring in the record with the next key.
    q.SetSQLText("SELECT * FROM ARTICULO WHERE Codigo = 3");
    q.Open();
    // The cases run in order and each starts where the previous one ended: 3, 4, 5, 5. A number
    // after the action replaces the current key as the starting point, so Anterior=2 gives 1
    // although the query stood on 5. A move that cannot be made, such as Actual=99, leaves the
    // record where it was.
    const struct {
        const char* Accion;
        const char* Respuesta;
        int Codigo;
    } casos[] = {
        {"Siguiente", "", 4},
        {"Ultimo", "", 5},
        {"Siguiente", "Ultimo_Registro", 5},
        {"Anterior=2", "", 1},
        {"Anterior", "Primer_Registro", 1},
        {"Actual=4", "", 4},
        {"Actual=99", "Registro_No_Encontrado", 4},
        {"Primero", "", 1},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(modulo->NavegarDataSet(&q, c.Accion, "Silenciosa"), c.Respuesta) << c.Accion;
        EXPECT_EQ(q.FieldByName("Codigo")->AsInteger(), c.Codigo) << c.Accion;
    }
    Mensajes().ClearShown();
    // Without Silenciosa the same edge case returns the same text and also shows the user one
    // message.
    EXPECT_EQ(modulo->NavegarDataSet(&q, "Anterior", ""), "Primer_Registro");
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown[0].Texto, "Está Vd. en el primer registro");

    // The text holds the table and then one condition per bar. The query, left on article 1 by the
    // navigation, is run again and ends on article 2.
    EXPECT_TRUE(modulo->BuscarEnQuery(&q, "ARTICULO|Codigo=2|Nombre=Art2", "RequestLive"));
    EXPECT_EQ(q.FieldByName("Nombre")->AsString(), "Art2");
    EXPECT_TRUE(q.RequestLive());
    // No article has this name. The quote in the value would end an SQL literal early if it were
    // pasted in as it stands.
    EXPECT_FALSE(modulo->BuscarEnQuery(&q, "ARTICULO|Nombre=O'Brien", ""));
    EXPECT_TRUE(modulo->BuscarEnQuery(&q, "ARTICULO", "SinMemos"));
}

TEST_F(Navegacion, RefrescarVaciarYFiltros)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla("ARTICULO");
    ASSERT_TRUE(t->Locate("Codigo", 4));
    // Changes the row with direct SQL, so the open table still holds the old name until it is
    // refreshed.
    Ejecutar("UPDATE ARTICULO SET Nombre = 'nuevo' WHERE Codigo = 4");
    t->Edit();
    // A refresh here would disturb the edit in progress, so the service leaves the table alone
    // until Cancel has ended it.
    modulo->RefrescarTabla(t.get(), ""); // editing: nothing
    t->Cancel();
    modulo->RefrescarTabla(t.get(), "");
    EXPECT_EQ(t->FieldByName("Nombre")->AsString(), "nuevo");

    EXPECT_FALSE(TModuloDatos::TieneFiltros(t.get()));
    // A filter made only of line breaks counts as none.
    t->SetFilter("\r\n");
    EXPECT_FALSE(TModuloDatos::TieneFiltros(t.get()));
    t->SetFiltroUsuario("Codigo > 1");
    EXPECT_TRUE(TModuloDatos::TieneFiltros(t.get()));
    t->SetFiltroUsuario("");

    modulo->VaciarTabla(t.get());
    EXPECT_TRUE(Filas("SELECT Codigo FROM ARTICULO").isEmpty());

    // The table is never opened: the field definitions are enough, because the values are passed
    // in separately, in the order in which the calculated fields are created.
    auto d = std::make_unique<TZRBTable>();
    d->SetConexionDirecta(&Empresa());
    d->SetTableName("ARTICULO");
    d->CreateField("Disponible", fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Decimal);
    d->CreateField("Marca", fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text, 10);
    // A filter reads field;operator;value, and a row passes when all of its filters hold, so an
    // empty list passes. A null passes <= 10, text is compared with regard to case, and 1,5 with a
    // decimal comma equals 1.5.
    const struct {
        QStringList Filtros;
        QVariantList Datos;
        bool Pasa;
    } casos[] = {
        {{"Disponible;>=;10"}, {12.0, "x"}, true},
        {{"Disponible;>=;10"}, {8.0, "x"}, false},
        {{"Disponible;<>;10"}, {8.0, "x"}, true},
        {{"DISPONIBLE;<=;10"}, {QVariant(), "x"}, true},
        {{"Marca;=;x"}, {1.0, "X"}, false},
        {{}, {1.0, "x"}, true},
        {{"Marca;>=;b", "Disponible;=;1,5"}, {1.5, "c"}, true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TModuloDatos::FiltrarCamposCalculadosOK(d.get(), c.Datos, c.Filtros), c.Pasa)
            << c.Filtros.join(" ").toStdString();
}
