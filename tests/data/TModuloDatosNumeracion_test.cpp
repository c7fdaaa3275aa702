// Saving a new record whose number another user takes meanwhile, on two
// connections of the engine of the run, and the from-to selection clauses
// of a table run against it.
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "tests/data/ContextoDatosPrueba.h"

#include "helpers/Textos.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QRegularExpression>
#include <QTableWidget>
#include <QTableWidgetItem>

using fw::dataset::TDataSetState;
using fw::db::TColumnKind;

// Checks against real tables that a save survives a number already taken, and that the selection
// clauses pick the expected rows. NumeracionSegura creates PEDI, fills a pending record with
// Nuevo, saves it through GrabarRegistroSeguro and compares the stored rows, the messages and the
// transaction error flag. ClausulasSeleccion fills SELE, builds a WHERE from limits and runs it,
// so both its text and its effect are tested. Name comparisons ignore case or go through Palabras,
// since engines differ in the case of catalog names.
class NumeracionSegura : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it provides the connection and the preparado flag;
        // without a prepared engine no table is created.
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        // Referencia is a second unique key: a duplicate of it is a key
        // violation that no number cures.
        Ejecutar(
            "CREATE TABLE PEDI (NumeroPedido " + Tipo(TColumnKind::Integer) + " NOT NULL, Cliente "
            + Tipo(TColumnKind::Text, 20) + " NOT NULL, Referencia " + Tipo(TColumnKind::Text, 20) + ", Importe "
            + Tipo(TColumnKind::Decimal, 12, 2)
            + ", CONSTRAINT PEDI_Clave1 PRIMARY KEY (NumeroPedido), CONSTRAINT PEDI_Importe CHECK (Importe >= 0))");
        Ejecutar("CREATE UNIQUE INDEX PEDI_Clave2 ON PEDI (Referencia)");
    }
    // Takes the connection as an argument so that two tables can work on PEDI as two users would.
    std::unique_ptr<TZRBTable> Tabla(fw::db::TDbConnection& conexion)
    {
        auto t = std::make_unique<TZRBTable>();
        t->SetConexionDirecta(&conexion);
        t->SetTableName("PEDI");
        t->Open();
        return t;
    }
    // A new order as the form fills it: the number it believes free.
    static void Nuevo(TZRBTable& t, int numero, const QString& referencia)
    {
        // Append leaves the record pending in memory; nothing reaches the engine until the save.
        t.Append();
        t.FieldByName("NumeroPedido")->SetValue(numero);
        t.FieldByName("Cliente")->SetAsString("ACME");
        t.FieldByName("Referencia")->SetAsString(referencia);
        // 12.5 has an exact binary form, so a later comparison with 12.5L needs no tolerance.
        t.FieldByName("Importe")->SetValue(12.5);
    }
    QStringList Guardados()
    {
        QStringList r;
        // Reads through the Empresa connection, so rows written by another connection have to be
        // committed before they are expected here.
        auto q = Empresa().Select("SELECT NumeroPedido, Referencia FROM PEDI ORDER BY NumeroPedido");
        while (q && q->next())
            r << q->value(0).toString() + "=" + q->value(1).toString();
        return r;
    }
    // The field's name in words as the table names it (the catalog's case:
    // PostgreSQL folds it).
    static QString Palabras(TZRBTable& t)
    {
        QString r;
        SepararPalabras(t.FieldByName("NumeroPedido")->FieldName(), r);
        return r;
    }
    // Filters by message type: the cases use "I" for the notice of a new number and "A" for the
    // warning that the save gave up.
    QStringList Mostrados(const QString& tipo) const
    {
        QStringList r;
        for (const auto& m : Mensajes().Shown)
            if (m.Tipo == tipo)
                r << m.Texto;
        return r;
    }
};

TEST_F(NumeracionSegura, UnNumeroOcupadoPasaAlSiguienteLibre)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Two consecutive numbers are taken, so 7 is refused, 8 is refused and 9 is the first that
    // enters; a single retry would not be enough.
    Ejecutar("INSERT INTO PEDI VALUES (7, 'X', 'R7', 1)");
    Ejecutar("INSERT INTO PEDI VALUES (8, 'X', 'R8', 1)");
    auto t = Tabla(Empresa());
    Nuevo(*t, 7, "NUEVA");
    modulo->GrabarRegistroSeguro(t.get(), t->FieldByName("NumeroPedido"));
    // dsBrowse shows that the insert was accepted and no record is left pending.
    EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Guardados(), QStringList({"7=R7", "8=R8", "9=NUEVA"}));
    // The other fields have to keep their values through the refused attempts.
    EXPECT_EQ(t->FieldByName("Importe")->AsFloat(), 12.5L);
    EXPECT_EQ(Mostrados("I"), QStringList({"El " + Palabras(*t) + " ha sido reasignado con el número 9"}));
    // PostgreSQL folds the unquoted name to lower case, which loses the capital that marks where
    // the second word starts.
    if (!fwtest::UsingPostgres())
        EXPECT_EQ(Palabras(*t), "Numero Pedido");
}

TEST_F(NumeracionSegura, DosConexionesConElMismoNumero)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Declared before the tables so that it is destroyed after them, as b works on this
    // connection.
    std::unique_ptr<fw::db::TDbConnection> otra = servidor.OpenDatabase("EMPRESA01");
    auto a = Tabla(Empresa());
    auto b = Tabla(*otra);
    // Both users saw the table empty and took number 1.
    Nuevo(*a, 1, "DE A");
    Nuevo(*b, 1, "DE B");
    // The first save finds number 1 free, so it keeps the number and shows no notice.
    modulo->GrabarRegistroSeguro(a.get(), a->FieldByName("NumeroPedido"));
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
    // The second saves inside its own transaction, which stays usable after
    // the refused insert.
    ASSERT_TRUE(otra->BeginTransaction());
    // Tells the services that a transaction is open. The error flag checked below must stay false,
    // because a retry that ends well is not an error of the transaction.
    servicios->SetTransaccionIniciada(true);
    modulo->GrabarRegistroSeguro(b.get(), b->FieldByName("NumeroPedido"));
    EXPECT_EQ(b->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(b->FieldByName("NumeroPedido")->AsInteger(), 2);
    // PostgreSQL rejects further statements in a transaction after an error unless it is rolled
    // back to a savepoint. This update therefore proves that the refused insert did not spoil the
    // transaction.
    EXPECT_TRUE(otra->Exec("UPDATE PEDI SET Importe = 3 WHERE NumeroPedido = 2").Ok());
    // Guardados reads on the other connection and sees the row numbered 2 only after this commit.
    ASSERT_TRUE(otra->Commit());
    EXPECT_FALSE(servicios->TransaccionConErrores());
    EXPECT_EQ(Guardados(), QStringList({"1=DE A", "2=DE B"}));
    EXPECT_EQ(Mostrados("I"), QStringList({"El " + Palabras(*b) + " ha sido reasignado con el número 2"}));
}

TEST_F(NumeracionSegura, UnDuplicadoQueNingunNumeroCuraSeDetiene)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The stored row has number 1 and the new one starts at 50, so the number never collides and
    // each refusal comes from Referencia.
    Ejecutar("INSERT INTO PEDI VALUES (1, 'X', 'REPETIDA', 1)");
    auto t = Tabla(Empresa());
    // Tracing is on before the save because the case counts the statements in SentenciasEnviadas
    // afterwards.
    t->Traza = true;
    Nuevo(*t, 50, "REPETIDA");
    servicios->SetTransaccionIniciada(true);
    modulo->GrabarRegistroSeguro(t.get(), t->FieldByName("NumeroPedido"));
    // After giving up, the record is still pending with what the user typed, and the failure is
    // marked in the transaction.
    EXPECT_EQ(t->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(servicios->TransaccionConErrores());
    EXPECT_EQ(Guardados(), QStringList({"1=REPETIDA"}));
    EXPECT_TRUE(Mostrados("I").isEmpty());
    // The first attempt counts among the 100, so the last number tried is 50 + 100 - 1 = 149.
    EXPECT_EQ(Mostrados("A"), QStringList({"No ha sido posible grabar el registro: tras 100 intentos, del número 50 "
                                           "al 149, el "
                                           + Palabras(*t) + " sigue dando un registro duplicado."}));
    int inserciones = 0;
    for (const QString& s : t->SentenciasEnviadas)
        inserciones += s.startsWith("INSERT", Qt::CaseInsensitive) ? 1 : 0;
    // The warning above spells out 100 and 149, so a change of IntentosNumeracion has to be
    // carried into that text too.
    EXPECT_EQ(inserciones, TModuloDatos::IntentosNumeracion);
    t->Cancel();
}

TEST_F(NumeracionSegura, OtroErrorNoRenumeraNiAvisa)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The new record also uses the taken number 1. If its refusal were treated as a duplicate
    // number, retries would follow and the insert count would exceed one.
    Ejecutar("INSERT INTO PEDI VALUES (1, 'X', 'R1', 1)");
    // A value the table refuses, and a form that refuses the post.
    for (const bool rechazaFormulario : {false, true}) {
        // The first pass leaves the flag set; without this reset the second pass would find it
        // true whatever the save did.
        servicios->SetTransaccionConErrores(false);
        auto t = Tabla(Empresa());
        t->Traza = true;
        Nuevo(*t, 1, "NUEVA");
        // The handler throws before anything is sent, giving no insert, while the amount -1 breaks
        // the CHECK on Importe and gives exactly one.
        if (rechazaFormulario)
            t->BeforePost = [](fw::dataset::TDataSet&) { throw std::runtime_error("rechazado por el formulario"); };
        else
            t->FieldByName("Importe")->SetValue(-1);
        servicios->SetTransaccionIniciada(true);
        modulo->GrabarRegistroSeguro(t.get(), t->FieldByName("NumeroPedido"));
        EXPECT_EQ(t->State(), TDataSetState::dsInsert);
        EXPECT_TRUE(servicios->TransaccionConErrores());
        // The save neither lets the exception out nor shows a message, so the caller learns of the
        // failure from the state and the flag.
        EXPECT_TRUE(Mensajes().Shown.isEmpty());
        EXPECT_EQ(Guardados(), QStringList({"1=R1"}));
        int inserciones = 0;
        for (const QString& s : t->SentenciasEnviadas)
            inserciones += s.startsWith("INSERT", Qt::CaseInsensitive) ? 1 : 0;
        EXPECT_EQ(inserciones, rechazaFormulario ? 0 : 1);
        t->Cancel();
    }
}

// ---- Selection clauses ----

class ClausulasSeleccion : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE SELE (Codigo " + Tipo(TColumnKind::Text, 10) + ", Cantidad " + Tipo(TColumnKind::Integer)
                 + ", Fecha " + Tipo(TColumnKind::DateTime) + ", Notas " + Tipo(TColumnKind::Memo) + ")");
        // Quantities and dates rise with the codes, so the rows expected from a range are easy to
        // work out. The quote in O'Neil tests the escaping of literals.
        const QList<QVariantList> filas = {{"A", 1, "2023-01-10 00:00:00", "alfa"},
                                           {"B", 5, "2023-06-01 00:00:00", "beta"},
                                           {"M", 9, "2024-02-01 00:00:00", "eme"},
                                           {"O'Neil", 12, "2024-03-01 00:00:00", "o"},
                                           {"Z", 20, "2025-01-01 00:00:00", "zeta"}};
        for (const QVariantList& f : filas)
            Ejecutar("INSERT INTO SELE VALUES (?, ?, ?, ?)", f);
    }
    void TearDown() override
    {
        // The gate may hold lambdas over locals of a case that has already ended, so it is removed
        // before the base takes the rest down.
        InstalarPuertaPantallas(nullptr);
        ModuloDatosPrueba::TearDown();
    }
    // The codes the clause selects, in order.
    QStringList Seleccionados(const QString& desde, const QString& where)
    {
        QStringList r;
        fw::db::TDbError error;
        auto q = Empresa().Select("SELECT Codigo FROM " + desde + " " + where + " ORDER BY Codigo", {}, &error);
        // A clause the engine rejects fails here with its text and the engine's error, rather than
        // just as an empty list.
        EXPECT_TRUE(q) << where.toStdString() << ": " << error.Text.toStdString();
        while (q && q->next())
            r << q->value(0).toString();
        return r;
    }
};

TEST_F(ClausulasSeleccion, SinInterfazConstruyeElWhereDeLosLimites)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Valores has one line per field in table order, each as from|to; an empty side means no limit
    // on that side.
    struct Caso {
        const char* Valores;
        const char* Opciones;
        const char* Tabla;
        const char* Where;
        QStringList Codigos;
    };
    // Two limits give a bracketed pair, one gives a bare comparison, and equal ones give "=".
    // Limits are inclusive: 'O''Neil' with Cantidad <= 12 keeps the row whose quantity is 12.
    // Dates are read day first, and with CamposCualificados the prefix is the alias if the table
    // has one, as in S.Fecha.
    const QList<Caso> casos = {
        {"A|M\r\n|\r\n|\r\n|", "SinInterfaz", "SELE", "WHERE (Codigo >= 'A' AND Codigo <= 'M')", {"A", "B", "M"}},
        {"|\r\n5|", "SinInterfaz", "SELE", "WHERE Cantidad >= 5", {"B", "M", "O'Neil", "Z"}},
        {"O'Neil|\r\n|12", "SinInterfaz", "SELE", "WHERE Codigo >= 'O''Neil' AND Cantidad <= 12", {"O'Neil"}},
        {"B|B\r\n|\r\n|31/12/2023",
         "SinInterfaz,CamposCualificados",
         "SELE",
         "WHERE (SELE.Codigo = 'B') AND SELE.Fecha <= '2023-12-31 00:00:00'",
         {"B"}},
        {"\r\n\r\n01/01/2024|31/12/2024\r\ne|o",
         "SinInterfaz,CamposCualificados",
         "SELE AS S",
         "WHERE (S.Fecha >= '2024-01-01 00:00:00' AND S.Fecha <= '2024-12-31 00:00:00') AND (S.Notas >= 'e' AND "
         "S.Notas <= 'o')",
         {"M", "O'Neil"}},
        {"", "SinInterfaz", "SELE", "", {"A", "B", "M", "O'Neil", "Z"}},
    };
    for (const Caso& c : casos) {
        // A fresh copy for each case, because the call writes the accepted limits back into it.
        QString valores = c.Valores;
        const QString where = modulo->GetClausulaWHERETabla(c.Tabla, valores, QString(), c.Opciones);
        EXPECT_EQ(where.toLower(), QString(c.Where).toLower()) << c.Valores;
        const QString tabla = c.Tabla;
        EXPECT_EQ(Seleccionados(tabla, where), c.Codigos) << c.Valores;
        // The answer comes back as the lines were given.
        EXPECT_EQ(valores, QString(c.Valores).trimmed().isEmpty() ? QString() : QString(c.Valores));
    }
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(ClausulasSeleccion, FormatoINIPorNombreDeCampo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Names match whatever their case, and NoExiste is dropped because the table has no such
    // field.
    QString valores = "cantidad=1|9\r\nCODIGO=B|Z\r\nNoExiste=1|2";
    const QString where = modulo->GetClausulaWHERETabla("SELE", valores, QString(), "FormatoINI,SinInterfaz");
    EXPECT_EQ(where.toLower(), "where (codigo >= 'b' and codigo <= 'z') and (cantidad >= 1 and cantidad <= 9)");
    // Codes from B to Z leave out A; quantities up to 9 then leave out O'Neil with 12 and Z with
    // 20.
    EXPECT_EQ(Seleccionados("SELE", where), QStringList({"B", "M"}));
    // In field order, the catalog's names, only the fields with bounds.
    EXPECT_EQ(valores.toLower(), "codigo=b|z\r\ncantidad=1|9");
}

TEST_F(ClausulasSeleccion, ElDialogoDeLimitesYSuCancelacion)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Cancelling is reported by the word "Cancelar" in place of a clause, so a caller has to test
    // for it before adding the result to a statement.
    QString valores;
    // Without the common dialog installed the selection is cancelled.
    EXPECT_EQ(modulo->GetClausulaWHERETabla("SELE", valores, QString(), QString()), "Cancelar");
    EXPECT_TRUE(valores.isEmpty());

    QString parametros, datos;
    // Captured by reference below, so the later assignment changes the dialog's answer without
    // installing it again.
    QString respuesta = "|\r\n2|9";
    PuertaPantallasPrueba().OnSeleccionDesdeHasta = [&](const QString& p, const QString& d) {
        parametros = p;
        datos = d;
        return respuesta;
    };
    valores = "Cantidad=3|4";
    const QString where = modulo->GetClausulaWHERETabla("SELE", valores, "Codigo=Lista\r\nOtro=X", "FormatoINI");
    // The definitions as the catalog gives them (a text's length is 0 on
    // PostgreSQL), the instruction added to its field.
    EXPECT_TRUE(parametros.contains(
        QRegularExpression("^Titulo=Preselección de Datos \\(SELE\\)\r\nDefinicionCampos=Codigo,ftString,[0-9]+,"
                           "Lista;Cantidad,ftInteger,4;Fecha,ftDateTime,8;Notas,ft[A-Za-z]+,[0-9]+;\r\n$",
                           QRegularExpression::CaseInsensitiveOption)))
        << parametros.toStdString();
    // The dialog gets limits by position: Codigo is empty, Cantidad has 3|4, and Fecha and Notas
    // are empty.
    EXPECT_EQ(datos, "\r\n3|4\r\n\r\n");
    // The limits come from the dialog's answer 2|9, not from the 3|4 it was offered.
    EXPECT_EQ(where.toLower(), "where (cantidad >= 2 and cantidad <= 9)");
    EXPECT_EQ(valores.toLower(), "cantidad=2|9");

    // The first line cancels, yet the lines after it still replace valores, so the limits typed
    // are kept.
    respuesta = "Cancelar\r\nA|B";
    valores = "X|Y";
    EXPECT_EQ(modulo->GetClausulaWHERETabla("SELE", valores, QString(), QString()), "Cancelar");
    EXPECT_EQ(valores, "A|B");
}

TEST_F(ClausulasSeleccion, ListaDeCamposYRejillaVacia)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EXPECT_EQ(modulo->GetClausulaSELECTTabla("SELE", QString()).toLower(), "codigo,cantidad,fecha,notas");
    EXPECT_EQ(modulo->GetClausulaSELECTTabla("NOEXISTE", QString()), QString());
    QString valores;
    EXPECT_EQ(modulo->GetClausulaWHERETabla("SELE; DROP TABLE SELE", valores, QString(), "SinInterfaz"), QString());

    // Cell 1,1 is left without an item, for which item() returns null; emptying the grid has to
    // cope with such cells.
    QTableWidget rejilla(3, 2);
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 2; ++c)
            if (f != 1 || c != 1)
                rejilla.setItem(f, c, new QTableWidgetItem(QStringLiteral("%1,%2").arg(f).arg(c)));
    TModuloDatos::VaciarStringGrid(&rejilla);
    // A cell counts as empty with no item or with an item without text, so the check does not fix
    // how the grid is emptied.
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(!rejilla.item(f, c) || rejilla.item(f, c)->text().isEmpty()) << f << "," << c;
    EXPECT_EQ(rejilla.rowCount(), 3);
}
