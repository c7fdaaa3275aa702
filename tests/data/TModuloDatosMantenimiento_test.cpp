// Record maintenance on the engine of the run: edit and delete by key
// position, a record deleted with its associated rows in one transaction,
// the small record editor through its viewer, inserts with a free number.
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Abort.h"
#include "tests/data/TablasPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <functional>

using fw::db::TColumnKind;

// These tests run the record services of modulo against real tables and read the result back with
// plain SQL. The setup gives two main tables, one with a single key field and one with two, plus
// tables of associated rows that point at a record by table name and key text. Those rows include
// near misses, so a delete that matches too much shows up in Asociados. A trigger set by
// ProhibirBorrado makes the engine refuse deletes, which is how the rollback paths are reached.
class MantenimientoRegistros : public TablasPrueba {
protected:
    void SetUp() override
    {
        TablasPrueba::SetUp();
        // If the base class could not prepare a database there is nothing to create tables in.
        // Each test then meets its own engine check as its first statement.
        if (!preparado)
            return;
        const QString texto = Tipo(TColumnKind::Text, 40);
        // The key is the second column, so a service that took the first column for the key would
        // fail here. The inserts below name no columns and depend on this order.
        Ejecutar("CREATE TABLE ARTICULO (Descripcion " + texto + ", CodigoArticulo " + Tipo(TColumnKind::Integer)
                 + " NOT NULL, Medida " + texto + ", CONSTRAINT ARTICULO_Clave1 PRIMARY KEY (CodigoArticulo))");
        // Two key fields, to exercise positions such as 100;2. HoraInicio accepts null, so a line
        // can be created before it has a time.
        Ejecutar("CREATE TABLE LINEA (Documento " + Tipo(TColumnKind::Integer) + " NOT NULL, Linea "
                 + Tipo(TColumnKind::Integer) + " NOT NULL, Texto " + texto + ", HoraInicio "
                 + Tipo(TColumnKind::DateTime) + ", CONSTRAINT LINEA_Clave1 PRIMARY KEY (Documento, Linea))");
        Ejecutar("INSERT INTO ARTICULO VALUES ('Tornillo', 100, 'M6')");
        Ejecutar("INSERT INTO ARTICULO VALUES ('Tuerca', 101, 'M8')");
        Ejecutar("INSERT INTO LINEA VALUES (100, 2, 'Línea', NULL)");
        // Associated rows; CONTACTO, GRANTAB, VARUZUZO and EXTRADATA are not
        // created in this database yet.
        Ejecutar("CREATE TABLE RESPDOC (NombreTabla " + texto + ", ClaveTabla " + texto + ")");
        Ejecutar("CREATE TABLE BLOBTAB (NombreTabla " + texto + ", ClaveTabla " + texto + ")");
        Ejecutar("CREATE TABLE RELACION (NombreTablaA " + texto + ", ClaveTablaA " + texto + ", NombreTablaB " + texto
                 + ", ClaveTablaB " + texto + ")");
        // Both 100 and 100| count as the key of article 100. The other two are neighbours that
        // must survive its delete: 1000 would be caught by a match on the prefix 100.
        for (const char* clave : {"100", "100|", "101", "1000"})
            Ejecutar("INSERT INTO RESPDOC VALUES ('ARTICULO', ?)", {QString(clave)});
        // The key text of a record with two key fields joins their values with a bar, while the
        // services take the same position with semicolons, as 100;2.
        Ejecutar("INSERT INTO RESPDOC VALUES ('LINEA', '100|2')");
        Ejecutar("INSERT INTO BLOBTAB VALUES ('ARTICULO', '100')");
        // Same key text under another table name: a delete that filtered on the key alone would
        // take this row too.
        Ejecutar("INSERT INTO BLOBTAB VALUES ('CLIENTE', '100')");
        // Here the article stands on the B side of the relation, so cleaning only the A columns
        // would leave this row behind.
        Ejecutar("INSERT INTO RELACION VALUES ('PEDIDO', '7', 'ARTICULO', '100')");
    }
    void TearDown() override
    {
        // The handlers set by the tests capture local variables by reference, and those are gone
        // once the test body ends. The gate is therefore taken out before the base class tears
        // down.
        InstalarPuertaPantallas(nullptr);
        TablasPrueba::TearDown();
    }
    // One flat list of table/key texts: first RESPDOC, then BLOBTAB, then RELACION seen from its B
    // side. After the setup it holds 5 + 2 + 1 = 8 entries. Comparisons depend on this order, so a
    // new table of associated rows changes the expected lists.
    QStringList Asociados()
    {
        return Filas("SELECT NombreTabla, ClaveTabla FROM RESPDOC ORDER BY NombreTabla, ClaveTabla")
               + Filas("SELECT NombreTabla, ClaveTabla FROM BLOBTAB ORDER BY NombreTabla")
               + Filas("SELECT NombreTablaB, ClaveTablaB FROM RELACION");
    }
    // The engine itself refuses to delete an article.
    void ProhibirBorrado()
    {
        // Both triggers fire per row, so deleting a key that does not exist is not refused. The
        // engines differ after the error: PostgreSQL leaves the whole transaction failed, while
        // ABORT in SQLite undoes only the current statement and keeps the transaction open.
        // Undoing earlier deletes is thus left to the caller's rollback.
        if (fwtest::UsingPostgres()) {
            Ejecutar("CREATE FUNCTION fw_prohibir_borrado() RETURNS trigger LANGUAGE plpgsql AS "
                     "$$ BEGIN RAISE EXCEPTION 'prohibido'; END $$");
            Ejecutar("CREATE TRIGGER ARTICULO_NoBorrar BEFORE DELETE ON ARTICULO FOR EACH ROW "
                     "EXECUTE FUNCTION fw_prohibir_borrado()");
        } else {
            Ejecutar("CREATE TRIGGER ARTICULO_NoBorrar BEFORE DELETE ON ARTICULO "
                     "BEGIN SELECT RAISE(ABORT, 'prohibido'); END");
        }
    }
};

TEST_F(MantenimientoRegistros, EditarYEliminarPorPosicion)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // An empty list of fields leaves nothing to write and still answers true.
    EXPECT_TRUE(modulo->EditarRegistroSinTabla("ARTICULO", "100;", "", "x"));
    // A missing record is not a failure for this service: it answers true, and the list checked
    // below shows that no row was added for 999.
    EXPECT_TRUE(modulo->EditarRegistroSinTabla("ARTICULO", "999;", "Descripcion", "x"));
    // Two fields and one value: the second gets the empty text (not null).
    EXPECT_TRUE(modulo->EditarRegistroSinTabla("ARTICULO", "100;", "Descripcion;Medida", "Tornillo largo"));
    // COALESCE would turn a null Medida into a dash, so the bare slash after Tornillo largo proves
    // that the field holds empty text.
    EXPECT_EQ(Filas("SELECT Descripcion, COALESCE(Medida, '-') FROM ARTICULO ORDER BY CodigoArticulo"),
              (QStringList{"Tornillo largo/", "Tuerca/M8"}));
    // A time of day is written as such; the caller's table shows the change.
    auto lineas = Tabla("LINEA");
    // The position may end in a semicolon, as here, or not, as in the read two lines below. Values
    // are split in the order of the fields: 8:05 goes to HoraInicio and Otra to Texto.
    EXPECT_TRUE(modulo->EditarRegistro(lineas.get(), "100;2;", "HoraInicio;Texto", "8:05;Otra"));
    EXPECT_EQ(lineas->FieldByName("Texto")->AsString(), "Otra");
    EXPECT_EQ(modulo->MirarRegistroSinTabla("LINEA", "100;2", "HoraInicio").toList().value(0).toString(), "08:05:00");
    // A field the table does not have is a failure, unlike an absent record.
    EXPECT_FALSE(modulo->EditarRegistroSinTabla("ARTICULO", "100;", "NoHay", "1"));

    // Deleting what is not there answers true, since the wanted state already holds. An empty
    // position gets the same answer.
    EXPECT_TRUE(modulo->EliminarRegistroSinTabla("ARTICULO", "999;"));
    EXPECT_TRUE(modulo->EliminarRegistroSinTabla("ARTICULO", ""));
    EXPECT_TRUE(modulo->EliminarRegistroSinTabla("LINEA", "100;2;"));
    EXPECT_TRUE(Filas("SELECT * FROM LINEA").isEmpty());
    EXPECT_EQ(Asociados().size(), 8); // this service leaves the associated rows alone
    ProhibirBorrado();
    // False also proves that article 101 had survived the calls above: for an absent row the
    // trigger would not fire and the answer would be true.
    EXPECT_FALSE(modulo->EliminarRegistroSinTabla("ARTICULO", "101;"));
}

TEST_F(MantenimientoRegistros, RegistroYAsociadosEnUnaTransaccion)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QStringList antes = Asociados();
    auto t = Tabla("ARTICULO");
    // The service works on the row the table stands on, so each attempt is preceded by its own
    // Locate.
    ASSERT_TRUE(t->Locate("CodigoArticulo", 100));

    // The record's own delete fails: it and all its rows stay.
    t->BeforeDelete = [](fw::dataset::TDataSet&) { throw fw::dataset::EAbort(); };
    EXPECT_FALSE(modulo->EliminarRegistroYAsociados(t.get()));
    // With the handler removed, the next failure can only come from the engine's trigger. The two
    // attempts thus cover a delete stopped in the dataset and one refused by the database.
    t->BeforeDelete = nullptr;
    ProhibirBorrado();
    ASSERT_TRUE(t->Locate("CodigoArticulo", 100));
    EXPECT_FALSE(modulo->EliminarRegistroYAsociados(t.get()));
    EXPECT_EQ(Filas("SELECT CodigoArticulo FROM ARTICULO ORDER BY CodigoArticulo"), (QStringList{"100", "101"}));
    EXPECT_EQ(Asociados(), antes);
    // A transaction left open by the failed call would swallow the statements that follow on this
    // connection.
    EXPECT_FALSE(Empresa().InTransaction());

    // It succeeds: the rows of 100 and 100| go, the others stay.
    Ejecutar("DROP TRIGGER ARTICULO_NoBorrar" + QString(fwtest::UsingPostgres() ? " ON ARTICULO" : ""));
    ASSERT_TRUE(t->Locate("CodigoArticulo", 100));
    EXPECT_TRUE(modulo->EliminarRegistroYAsociados(t.get()));
    EXPECT_EQ(Filas("SELECT CodigoArticulo FROM ARTICULO"), QStringList{"101"});
    // Of the eight entries four are gone: 100 and 100| from RESPDOC, and the article's one row in
    // each of BLOBTAB and RELACION.
    EXPECT_EQ(Asociados(), (QStringList{"ARTICULO/1000", "ARTICULO/101", "LINEA/100|2", "CLIENTE/100"}));
    EXPECT_FALSE(Empresa().InTransaction());
}

TEST_F(MantenimientoRegistros, AsociadosConClaveCompuestaYFallo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto lineas = Tabla("LINEA");
    ASSERT_TRUE(lineas->Locate("Documento;Linea", QVariantList{100, 2}));
    // This call removes the associated rows only. The line itself stays, as the later Locate on
    // the same key confirms.
    EXPECT_TRUE(modulo->EliminarRegistrosAsociados(lineas.get()));
    EXPECT_FALSE(Asociados().contains("LINEA/100|2"));

    // The record of a key of two fields goes with its rows, and only its
    // own: neither the next line's nor those of the first field alone.
    Ejecutar("INSERT INTO LINEA VALUES (100, 3, 'Otra', NULL)");
    // One row for the record to delete, one for the next line and one for the first key field
    // alone. Only the first may go.
    for (const char* clave : {"100|2", "100|3", "100"})
        Ejecutar("INSERT INTO RESPDOC VALUES ('LINEA', ?)", {QString(clave)});
    Ejecutar("INSERT INTO BLOBTAB VALUES ('LINEA', '100|2')");
    Ejecutar("INSERT INTO RELACION VALUES ('PEDIDO', '8', 'LINEA', '100|2')");
    ASSERT_TRUE(lineas->Locate("Documento;Linea", QVariantList{100, 2}));
    EXPECT_TRUE(modulo->EliminarRegistroYAsociados(lineas.get()));
    EXPECT_EQ(Filas("SELECT Documento, Linea FROM LINEA"), QStringList{"100/3"});
    // Nine entries remain: six from RESPDOC, two from BLOBTAB and one from RELACION. The key 100|
    // sorts between 1000 and 101 because the bar comes after the digits.
    EXPECT_EQ(Asociados(), (QStringList{"ARTICULO/100", "ARTICULO/1000", "ARTICULO/100|", "ARTICULO/101", "LINEA/100",
                                        "LINEA/100|3", "ARTICULO/100", "CLIENTE/100", "ARTICULO/100"}));

    // A table of associated rows that cannot be cleaned: a warning, false,
    // and none of the other deletes stays done.
    Ejecutar("CREATE TABLE VARUZUZO (NombreTabla " + Tipo(TColumnKind::Text, 40) + ")");
    const QStringList antes = Asociados();
    auto t = Tabla("ARTICULO");
    ASSERT_TRUE(t->Locate("CodigoArticulo", 100));
    // Earlier messages are dropped so that the search below sees only those of this call.
    Mensajes().ClearShown();
    EXPECT_FALSE(modulo->EliminarRegistroYAsociados(t.get()));
    EXPECT_EQ(Asociados(), antes);
    EXPECT_EQ(Filas("SELECT CodigoArticulo FROM ARTICULO ORDER BY CodigoArticulo"), (QStringList{"100", "101"}));
    // Only the start of the message is compared, because the reason after Motivo is free to differ
    // between engines. Other messages may be shown as well.
    bool avisado = false;
    for (const auto& m : Mensajes().Shown)
        avisado = avisado
                  || m.Texto.startsWith("El registro de Documentación Electrónica asociado a la tabla "
                                        "ARTICULO con clave 100 no ha sido eliminado. Motivo: ");
    EXPECT_TRUE(avisado);
}

TEST_F(MantenimientoRegistros, EditorDeRegistro)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // With no handler to show the fields there is nobody to accept the values, so the answer is
    // false and nothing is created: the next call for 200;1 still opens in creation mode.
    EXPECT_FALSE(modulo->MantenerRegistroSinTabla("LINEA", "200;1", "Texto", "", "", "")); // no viewer
    QString titulo;
    QList<TModuloDatos::TFilaVisorCampos> vistas;
    // The handler plays the user. The list comes by reference, so what is written into it is what
    // gets saved, while vistas keeps a copy of the rows as offered, before any filling.
    PuertaPantallasPrueba().OnVisorAgregarDatos = [&](const QString& t, const QStringList&,
                                                      QList<TModuloDatos::TFilaVisorCampos>& filas) {
        titulo = t;
        vistas = filas;
        // Fixed rows carry the key and are left alone. Only an empty free row receives the time,
        // so Texto with its value Nueva passes unchanged.
        for (auto& f : filas)
            if (!f.Fija && f.Valor.isEmpty())
                f.Valor = "09:15";
        // True stands for accepting the editor.
        return true;
    };
    // Initial values go by position: Nueva for Texto, and nothing after the semicolon for
    // HoraInicio, which the handler then fills with 09:15.
    EXPECT_TRUE(modulo->MantenerRegistroSinTabla("LINEA", "200;1", "Texto;HoraInicio(*)", "Nueva;", "", ""));
    EXPECT_EQ(titulo, "Crear Registro en la Tabla LINEA");
    // Two fixed rows for the key fields Documento and Linea, then one row for each of the two
    // requested fields.
    ASSERT_EQ(vistas.size(), 4);
    EXPECT_TRUE(vistas[0].Fija && vistas[1].Fija && !vistas[2].Fija);
    EXPECT_EQ(modulo->MirarRegistroSinTabla("LINEA", "200;1", "Texto;HoraInicio").toList().value(1).toString(),
              "09:15:00");

    EXPECT_TRUE(modulo->MantenerRegistroSinTabla("LINEA", "200;1", "Texto", "", "Editar", ""));
    EXPECT_EQ(titulo, "Editar Registro en la Tabla LINEA");
    EXPECT_EQ(vistas.value(2).Valor, "Nueva"); // the record's current value
    // Cleared so that an empty list afterwards proves the viewer was never opened for the missing
    // record.
    vistas.clear();
    EXPECT_FALSE(modulo->MantenerRegistroSinTabla("LINEA", "300;1", "Texto", "", "Editar", ""));
    EXPECT_TRUE(vistas.isEmpty());
}

TEST_F(MantenimientoRegistros, InsertarConNumeroLibre)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // With 10 and 11 taken, a search starting at 10 must pass over both and settle on 12, which is
    // returned as text.
    Ejecutar("INSERT INTO ARTICULO VALUES ('x', 10, '')");
    Ejecutar("INSERT INTO ARTICULO VALUES ('x', 11, '')");
    const QString sql = "INSERT INTO ARTICULO (Descripcion, CodigoArticulo) VALUES ('Nuevo', :Numero)";
    EXPECT_EQ(modulo->DoInsertarRegistro(sql, ":Numero", 10, ""), "12");
    // Two attempts cover only 10 and 11, both in use, so the limit ends the search with an error.
    // Nothing is inserted, and the unlimited call that follows goes through 10, 11 and 12 to reach
    // 13.
    EXPECT_TRUE(modulo->DoInsertarRegistro(sql, ":Numero", 10, "MaxIteraciones=2").startsWith("Error. "));
    EXPECT_EQ(modulo->DoInsertarRegistro(sql, ":Numero", 10, "MaxIteraciones=Ilimitadas"), "13");
    // An insert that fails for another reason than a used number also comes back as an error text.
    EXPECT_TRUE(modulo->DoInsertarRegistro("INSERT INTO NOHAY VALUES (:N)", ":N", 1, "").startsWith("Error. "));
}

// A table that cannot be opened is an error the user is shown; a row that
// is not there is a normal answer that shows nothing.
TEST_F(MantenimientoRegistros, TablaQueNoSeAbreFrenteAFilaQueNoExiste)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The services now refuse to create tables, so NOHAY stays absent when a service tries to open
    // it.
    servicios->CrearDeVerdad = false;
    servicios->RespuestaCreacion = false;
    // A viewer that accepts everything is in place, so a false from the editor is due to the
    // missing row and not to the lack of a viewer.
    PuertaPantallasPrueba().OnVisorAgregarDatos = [](const QString&, const QStringList&, QList<TFilaVisorCampos>&) {
        return true;
    };
    // Wrapping the three services in one signature lets the same loop compare their answers for a
    // missing row and for a missing table.
    const struct {
        const char* Caso;
        std::function<bool(TModuloDatos&, const QString&)> Llamada;
        // Edit and delete treat a missing row as done, while the editor in Editar mode answers
        // false because it has no record to show.
        bool SinFila; // the answer for a missing row
    } casos[] = {
        {"EditarRegistroSinTabla",
         [](TModuloDatos& m, const QString& t) { return m.EditarRegistroSinTabla(t, "999;", "Descripcion", "x"); },
         true},
        {"EliminarRegistroSinTabla",
         [](TModuloDatos& m, const QString& t) { return m.EliminarRegistroSinTabla(t, "999;"); }, true},
        {"MantenerRegistroSinTabla",
         [](TModuloDatos& m, const QString& t) {
             return m.MantenerRegistroSinTabla(t, "999", "Descripcion", "", "Editar", "");
         },
         false},
    };
    for (const auto& c : casos) {
        Mensajes().ClearShown();
        EXPECT_EQ(c.Llamada(*modulo, "ARTICULO"), c.SinFila) << c.Caso;
        EXPECT_TRUE(Mensajes().Shown.isEmpty()) << c.Caso;

        Mensajes().ClearShown();
        EXPECT_FALSE(c.Llamada(*modulo, "NOHAY")) << c.Caso;
        // Stops the test if there is no message, since the next check reads the first element.
        ASSERT_EQ(Mensajes().Shown.size(), 1) << c.Caso;
        EXPECT_TRUE(
            Mensajes().Shown[0].Texto.startsWith(QString::fromUtf8("¡No ha sido posible abrir la tabla NOHAY!")))
            << c.Caso << " " << Mensajes().Shown[0].Texto.toStdString();
    }
    EXPECT_EQ(Filas("SELECT CodigoArticulo FROM ARTICULO ORDER BY CodigoArticulo"), (QStringList{"100", "101"}));
}
