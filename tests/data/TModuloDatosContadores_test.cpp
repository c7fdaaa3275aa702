// Line numbers, column sums and line insertion on a lines table (order and
// line number), on the engine of the run.
#include "data/TModuloDatos.h"
#include "tests/data/TablasPrueba.h"

using fw::db::TColumnKind;

// Checks against real rows what TModuloDatos answers and what it changes. SetUp creates three
// tables and seeds PEDILIN with orders 5 and 6; the tests then call the methods of modulo and
// compare the returned value, or the rows read back through Lineas, with figures worked out from
// that seed. Mensajes().Shown is the second witness: empty after calls meant to succeed, filled
// after a failing one.
class ContadoresLinea : public TablasPrueba {
protected:
    void SetUp() override
    {
        TablasPrueba::SetUp();
        // Returning here does not stop the test body, so the tests open with
        // FW_REQUIRE_ENGINE_OR_SKIP before they touch the tables.
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE PEDILIN (NumeroPedido " + Tipo(TColumnKind::Integer) + " NOT NULL, Linea "
                 + Tipo(TColumnKind::Integer) + " NOT NULL, Articulo " + Tipo(TColumnKind::Text, 20) + ", Importe "
                 + Tipo(TColumnKind::Decimal, 12, 2)
                 + ", CONSTRAINT PEDILIN_Clave1 PRIMARY KEY (NumeroPedido, Linea))");
        Ejecutar("CREATE TABLE NOTALIN (Nota " + Tipo(TColumnKind::Text, 10) + " NOT NULL, Linea "
                 + Tipo(TColumnKind::Text, 10) + " NOT NULL, CONSTRAINT NOTALIN_Clave1 PRIMARY KEY (Nota, Linea))");
        Ejecutar("CREATE TABLE SERIE1 (Codigo " + Tipo(TColumnKind::Integer) + " NOT NULL, Nombre "
                 + Tipo(TColumnKind::Text, 20) + ", CONSTRAINT SERIE1_Clave1 PRIMARY KEY (Codigo))");
        // Order 5 has a gap between 3 and 9000, which makes a banded count differ from an
        // unbounded one. Importe is ten times the line: 10 + 20 + 30 + 90000 = 90060.
        for (int linea : {1, 2, 3, 9000})
            Ejecutar("INSERT INTO PEDILIN VALUES (5, ?, ?, ?)", {linea, "ART" + QString::number(linea), linea * 10});
        Ejecutar("INSERT INTO PEDILIN VALUES (6, 1, 'OTRO', 1000)");
        Ejecutar("INSERT INTO PEDILIN VALUES (6, 2, 'OTRO', 2000)");
    }
    QStringList Lineas(int pedido)
    {
        QStringList r;
        auto q =
            Empresa().Select("SELECT Linea, Articulo FROM PEDILIN WHERE NumeroPedido = ? ORDER BY Linea", {pedido});
        while (q && q->next())
            r << q->value(0).toString() + "=" + q->value(1).toString();
        return r;
    }
};

TEST_F(ContadoresLinea, SiguienteLineaDelDocumentoDentroYFueraDeUnRango)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct Caso {
        int pedido, minimo, maximo, esperado;
        bool rango;
    };
    // Order 5 within 1 to 8999 has 3 as its highest line, hence 4; with -1 and -1 no band applies
    // and 9000 leads to 9001. Order 7 has no lines and starts at 1.
    const Caso casos[] = {
        {5, 1, 8999, 4, false}, {5, -1, -1, 9001, false}, {7, 1, 8999, 1, false}, {7, -1, -1, 1, false},
        {5, 1, 8999, 4, true},  {6, -1, -1, 3, true},     {7, 1, 8999, 1, true},
    };
    for (const Caso& c : casos) {
        auto t = Tabla("PEDILIN");
        if (c.rango)
            t->SetRange({c.pedido}, {c.pedido});
        t->Append();
        // The counter takes the document from the pending row, so the order has to be set before
        // the call; Cancel then drops the row unsaved.
        t->FieldByName("NumeroPedido")->SetValue(c.pedido);
        EXPECT_EQ(modulo->ContadorLinea(t.get(), 1, c.minimo, c.maximo), c.esperado)
            << c.pedido << " " << c.minimo << " " << c.maximo << " rango " << c.rango;
        t->Cancel();
    }
    // Every line of the band taken: the bound is not enforced on the answer.
    for (int linea = 4; linea <= 20; ++linea)
        Ejecutar("INSERT INTO PEDILIN VALUES (8, ?, 'X', 0)", {linea});
    auto t = Tabla("PEDILIN");
    t->Append();
    t->FieldByName("NumeroPedido")->SetValue(8);
    EXPECT_EQ(modulo->ContadorLinea(t.get(), 1, 1, 20), 21);
    // The second argument is the step added to the highest line: 20 + 10 = 30.
    EXPECT_EQ(modulo->ContadorLinea(t.get(), 10, 1, 20), 30);
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(ContadoresLinea, LineaDeTextoCuentaSoloLosNumeros)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    for (const char* linea : {"1", "2", "A", "10", "1B"})
        Ejecutar("INSERT INTO NOTALIN VALUES ('N1', ?)", {QString::fromLatin1(linea)});
    auto t = Tabla("NOTALIN");
    t->Append();
    t->FieldByName("Nota")->SetAsString("N1");
    // As numbers the highest is 10, giving 11; A and 1B are passed over. Compared as text, 2 would
    // sort above 10.
    EXPECT_EQ(modulo->ContadorLinea(t.get(), 1, -1, -1), 11);
    EXPECT_EQ(modulo->ContadorLinea(t.get(), 1, 1, 5), 3);
    t->FieldByName("Nota")->SetAsString("N2");
    EXPECT_EQ(modulo->ContadorLinea(t.get(), 1, -1, -1), 1);
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(ContadoresLinea, ContadorPorNombreDeTabla)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EXPECT_EQ(modulo->ContadorLinea("SERIE1", 1), 1);
    Ejecutar("INSERT INTO SERIE1 VALUES (41, 'A')");
    EXPECT_EQ(modulo->ContadorLinea("SERIE1", 1), 42);
    // A name that is not an identifier never reaches SQL.
    EXPECT_EQ(modulo->ContadorLinea("SERIE1; DROP TABLE SERIE1", 1), 1);
    // Row 41 is still counted, so the DROP in the name did not run.
    EXPECT_EQ(modulo->ContadorLinea("SERIE1", 1), 42);
}

TEST_F(ContadoresLinea, SumasDeColumna)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla("PEDILIN");
    EXPECT_EQ(double(modulo->SumaColumnaTabla(t.get(), "NumeroPedido", "5", "Importe")), 90060.0);
    EXPECT_EQ(double(modulo->SumaColumnaTabla(t.get(), "NumeroPedido;Linea", "5;2", "Importe")), 20.0);
    EXPECT_EQ(double(modulo->SumaColumnaTabla(t.get(), "NumeroPedido;Linea", ";2", "Importe")), 2020.0);
    // No fields given: the table's order (pedido, linea) with the values given.
    EXPECT_EQ(double(modulo->SumaColumnaTabla(t.get(), "", "6", "Importe")), 3000.0);
    EXPECT_EQ(double(modulo->SumaColumnaTabla(t.get(), "NumeroPedido", "99", "Importe")), 0.0);
    EXPECT_EQ(double(modulo->SumaColumnaTablaSinTabla("PEDILIN", "", "", "Importe")), 93060.0);
    // The apostrophe has to travel as data: no article matches and the sum is 0, whereas a broken
    // statement would also leave a warning.
    EXPECT_EQ(double(modulo->SumaColumnaTablaSinTabla("PEDILIN", "Articulo", "O'TRO", "Importe")), 0.0);
    EXPECT_EQ(double(modulo->SumaColumnaTablaSinTabla("PEDILIN", "NumeroPedido", "6", "Importe")), 3000.0);
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
    // A failing statement: the warning, and 0.
    EXPECT_EQ(double(modulo->SumaColumnaTablaSinTabla("NOEXISTE", "", "", "Importe")), 0.0);
    EXPECT_FALSE(Mensajes().Shown.isEmpty());
}

TEST_F(ContadoresLinea, InsertarLineaEntreDosAbreHueco)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla("PEDILIN");
    ASSERT_TRUE(t->FindKey({5, 2}));
    ASSERT_TRUE(modulo->InsertaLineaTablaOK(t.get(), t->GetBookmark()));
    // Lines from 2 upwards each move by one and number 2 is left free; no new row is written.
    EXPECT_EQ(Lineas(5), QStringList({"1=ART1", "3=ART2", "4=ART3", "9001=ART9000"}));
    EXPECT_EQ(Lineas(6), QStringList({"1=OTRO", "2=OTRO"}));
    EXPECT_EQ(double(modulo->SumaColumnaTablaSinTabla("PEDILIN", "NumeroPedido;Linea", "5;3", "Importe")), 20.0);
    // The last line of a document moves alone.
    ASSERT_TRUE(t->FindKey({6, 2}));
    ASSERT_TRUE(modulo->InsertaLineaTablaOK(t.get(), t->GetBookmark()));
    EXPECT_EQ(Lineas(6), QStringList({"1=OTRO", "3=OTRO"}));
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(ContadoresLinea, UnaLineaQueNoPuedeMoverseDejaElDocumentoComoEstaba)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Line 4 of the order may not exist: moving 3 up fails after 9000 moved.
    Ejecutar("CREATE TABLE PEDILIN2 (NumeroPedido " + Tipo(TColumnKind::Integer) + " NOT NULL, Linea "
             + Tipo(TColumnKind::Integer) + " NOT NULL, Articulo " + Tipo(TColumnKind::Text, 20)
             + ", CONSTRAINT PEDILIN2_Clave1 PRIMARY KEY (NumeroPedido, Linea), CONSTRAINT PEDILIN2_Linea CHECK (Linea "
               "<> 4))");
    for (int linea : {1, 2, 3, 9000})
        Ejecutar("INSERT INTO PEDILIN2 VALUES (5, ?, 'A')", {linea});
    auto t = Tabla("PEDILIN2");
    ASSERT_TRUE(t->FindKey({5, 2}));
    EXPECT_FALSE(modulo->InsertaLineaTablaOK(t.get(), t->GetBookmark()));
    // The failed move of 3 to 4 must also take back the earlier move of 9000 to 9001, so the lines
    // read as before the call.
    EXPECT_EQ(Filas("SELECT Linea FROM PEDILIN2 ORDER BY Linea"), QStringList({"1", "2", "3", "9000"}));
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown.first().Texto, "¡ Se ha producido un error insertando la línea !");
}
