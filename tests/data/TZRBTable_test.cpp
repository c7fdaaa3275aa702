// The keyed table on the engine of the run: paging by key on the primary
// and a secondary index across block borders, ranges, key searches, Locate,
// bookmarks, filters, editing with its events, a post conflict between two
// connections, the connection binding and a table created at open.
#include "data/TZRBTable.h"
#include "platform/dataset/Abort.h"
#include "tests/data/ContextoDatosPrueba.h"

#include <algorithm>
#include <functional>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::db::TColumnKind;

// Fills a 20-row table, ARTI, before a test and drives the table component over it in blocks of
// three rows, so that walks and searches keep crossing block borders. Tabla() hands out a closed
// component already bound to ARTI; a test may change its index or filter, opens it, and compares
// what Adelante and Atras collect with Esperados. Effects are checked from outside too:
// Empresa().Scalar reads the stored rows and SentenciasEnviadas shows the statements sent. Set-up
// can stop early without creating anything, so a test has to begin with FW_REQUIRE_ENGINE_OR_SKIP.
class TablaClave : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        // Returning here leaves ARTI uncreated and Esperados empty; the skip macro at the head of
        // the tests keeps them from running on that state.
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE ARTI (Codigo " + Tipo(TColumnKind::Text, 10) + " NOT NULL, Familia "
                 + Tipo(TColumnKind::Text, 10) + ", Nombre " + Tipo(TColumnKind::Text, 40) + ", Precio "
                 + Tipo(TColumnKind::Decimal, 12, 2) + ", Cantidad " + Tipo(TColumnKind::Integer)
                 + ", CONSTRAINT ARTI_Clave1 PRIMARY KEY (Codigo))");
        // Not unique on purpose: six rows share F1 and seven share each of F2 and F3, so equal
        // keys run over more than one block of three.
        Ejecutar("CREATE INDEX ARTI_Clave2 ON ARTI (Familia)");
        for (int i = 1; i <= 20; ++i) {
            // Padding to two digits makes text order agree with number order: A02 sorts before
            // A10, which a plain A2 would not.
            const QString codigo = QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
            // Family follows i % 3 + 1, so A01 is F2, A02 is F3 and A03 is F1. Price is i * 1.5
            // and quantity is i, which is how the expected rows further down can be worked out by
            // hand.
            Ejecutar("INSERT INTO ARTI VALUES (?, ?, ?, ?, ?)", {codigo, QStringLiteral("F%1").arg(i % 3 + 1),
                                                                 QStringLiteral("Nombre %1").arg(codigo), i * 1.5, i});
            Esperados << codigo;
        }
    }
    // The table comes back closed and owned by the caller. With blocks of three, the 20 rows take
    // seven blocks, the last holding two. A null Db means the main database of servicios.
    std::unique_ptr<TZRBTable> Tabla(TZRBDatabase* Db = nullptr)
    {
        auto t = std::make_unique<TZRBTable>();
        t->SetConnection(Db ? Db : servicios->Database());
        t->SetTableName("ARTI");
        t->NumRegistrosBloqueInicial = "3";
        t->NumRegistrosBloqueContiguo = "3";
        t->Traza = true;
        return t;
    }
    static QString Codigo(TDataSet& t) { return t.FieldByName("Codigo")->AsString(); }
    // Starts with First, so the result does not depend on where the table stood; it leaves the
    // table at the end.
    static QStringList Adelante(TDataSet& t)
    {
        QStringList r;
        for (t.First(); !t.Eof(); t.Next())
            r << Codigo(t);
        return r;
    }
    // Walks from the last row but prepends, so the list comes out in forward order and can be
    // compared with the same expected list as Adelante.
    static QStringList Atras(TDataSet& t)
    {
        QStringList r;
        for (t.Last(); !t.Bof(); t.Prior())
            r.prepend(Codigo(t));
        return r;
    }
    QStringList Esperados;
};

TEST_F(TablaClave, RecorreElIndicePrimarioPorBloquesEnAmbosSentidos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla();
    t->Open();
    ASSERT_EQ(t->IndexFieldCount(), 1);
    EXPECT_EQ(t->NombresCamposIndice().first().toLower(), "codigo");
    EXPECT_TRUE(t->EsIndiceUnico());
    EXPECT_EQ(t->RecNo(), 0);
    EXPECT_EQ(Adelante(*t), Esperados);
    EXPECT_EQ(Atras(*t), Esperados);
    EXPECT_EQ(t->RecordCount(), 20);
    t->First();
    t->Last();
    // Paging must go by key value and not by row position. The LIMIT check is confined to
    // statements that read the row columns, as others, such as a count, need not carry one.
    for (const QString& s : t->SentenciasEnviadas) {
        EXPECT_FALSE(s.contains("OFFSET", Qt::CaseInsensitive)) << s.toStdString();
        if (s.startsWith("SELECT Codigo"))
            EXPECT_TRUE(s.contains("LIMIT 3")) << s.toStdString();
    }
    // The next block is asked by the key of the last row held.
    EXPECT_TRUE(t->SentenciasEnviadas.contains(
        "SELECT Codigo,Familia,Nombre,Precio,Cantidad FROM ARTI WHERE (Codigo > ?) ORDER BY Codigo ASC LIMIT 3 [A03]",
        Qt::CaseInsensitive));
    // The end of the table is reached by reversing the order and reading three rows from that
    // side, not by walking through all the blocks.
    EXPECT_TRUE(t->SentenciasEnviadas.contains(
        "SELECT Codigo,Familia,Nombre,Precio,Cantidad FROM ARTI ORDER BY Codigo DESC LIMIT 3", Qt::CaseInsensitive));
    // Across a border and back.
    t->First();
    // From A01 four steps lead to A05, in the second block (A04 to A06), and three back lead to
    // A02 in the first. MoveBy returns the signed number of rows moved.
    EXPECT_EQ(t->MoveBy(4), 4);
    EXPECT_EQ(Codigo(*t), "A05");
    EXPECT_EQ(t->MoveBy(-3), -3);
    EXPECT_EQ(Codigo(*t), "A02");
}

TEST_F(TablaClave, RecorreUnIndiceSecundarioCompletadoConLaClave)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla();
    // The index is named without its table prefix: Clave2 selects ARTI_Clave2.
    t->SetIndexName("Clave2");
    t->Open();
    QStringList esperados = Esperados;
    // The sort has to be stable: only the family is compared, so rows of one family must keep
    // their code order. The result is A03, A06 ... A18 (F1), then A01, A04 ... A19 (F2), then A02
    // ... A20 (F3).
    std::stable_sort(esperados.begin(), esperados.end(), [](const QString& a, const QString& b) {
        const int fa = a.mid(1).toInt() % 3, fb = b.mid(1).toInt() % 3;
        return fa < fb;
    });
    EXPECT_EQ(t->IndexFieldCount(), 1);
    // The index still reports one field and no uniqueness, although the rows come out ordered by
    // Codigo within a family; the added key is not counted as an index field.
    EXPECT_FALSE(t->EsIndiceUnico());
    EXPECT_EQ(Adelante(*t), esperados);
    EXPECT_EQ(Atras(*t), esperados);
    // The order by field names gives the same rows.
    t->SetIndexFieldNames("Familia;Codigo");
    // Naming Codigo in the order makes it unique, since it contains the whole primary key.
    EXPECT_TRUE(t->EsIndiceUnico());
    EXPECT_EQ(Adelante(*t), esperados);
}

// An empty date is NULL: the order places NULLs first (last when reversed)
// on both engines, and paging across NULLs and equal dates neither skips nor
// repeats a row.
TEST_F(TablaClave, IndiceConFechasNulasSeRecorreEnteroEnAmbosSentidos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("CREATE TABLE REVI (Codigo " + Tipo(TColumnKind::Text, 10) + " NOT NULL, Fecha "
             + Tipo(TColumnKind::DateTime) + ", CONSTRAINT REVI_Clave1 PRIMARY KEY (Codigo))");
    Ejecutar("CREATE INDEX REVI_Clave2 ON REVI (Fecha)");
    const auto fecha = [](int Mes, int Dia) { return QVariant(QDateTime(QDate(2024, Mes, Dia), QTime(0, 0))); };
    // Four NULLs and three rows on 1 March do not fit the blocks of three. Going forward the
    // blocks are R01 R03 R06, R09 R04 R10, R07 R02 R05 and R08, so one border cuts the NULLs and
    // another cuts the equal dates.
    const QList<QPair<QString, QVariant>> filas = {
        {"R01", QVariant()}, {"R02", fecha(3, 1)},  {"R03", QVariant()},  {"R04", fecha(1, 15)}, {"R05", fecha(3, 1)},
        {"R06", QVariant()}, {"R07", fecha(2, 10)}, {"R08", fecha(3, 1)}, {"R09", QVariant()},   {"R10", fecha(1, 15)},
    };
    for (const auto& f : filas)
        Ejecutar("INSERT INTO REVI VALUES (?, ?)", {f.first, f.second});

    auto t = Tabla();
    t->SetTableName("REVI");
    t->SetIndexName("Clave2");
    t->Open();
    const QStringList ascendente = {"R01", "R03", "R06", "R09", "R04", "R10", "R07", "R02", "R05", "R08"};
    EXPECT_EQ(Adelante(*t), ascendente);
    EXPECT_EQ(Atras(*t), ascendente);
    // Reading backwards must turn round both fields and the place of the NULLs together; were one
    // left as it is, the backward walk would not mirror the forward one.
    for (const QString& s : t->SentenciasEnviadas)
        if (s.startsWith("SELECT Codigo"))
            EXPECT_TRUE(s.contains("ORDER BY Fecha ASC NULLS FIRST, Codigo ASC")
                        || s.contains("ORDER BY Fecha DESC NULLS LAST, Codigo DESC"))
                << s.toStdString();

    // With NULLs first, a NULL key lands on the first row. 1 February lies between R10 (15
    // January) and R07 (10 February), so the search stops at R07.
    t->FindNearest({QVariant()});
    EXPECT_EQ(Codigo(*t), "R01");
    t->FindNearest({fecha(2, 1)});
    EXPECT_EQ(Codigo(*t), "R07");
    t->Last();
    // The key may carry one value more than the index has fields: the second is matched against
    // Codigo, which singles out R06 among the four NULL dates.
    EXPECT_TRUE(t->FindKey({QVariant(), "R06"}));
    EXPECT_EQ(Codigo(*t), "R06");
    t->Prior();
    EXPECT_EQ(Codigo(*t), "R03");
    t->Close();

    // The date read in reverse: the latest first, NULLs last.
    t->SetDescendingFields("Fecha");
    t->Open();
    // Only Fecha is reversed. Codigo still rises within equal dates, hence R02, R05, R08 and not
    // the other way round.
    const QStringList descendente = {"R02", "R05", "R08", "R07", "R04", "R10", "R01", "R03", "R06", "R09"};
    EXPECT_EQ(Adelante(*t), descendente);
    EXPECT_EQ(Atras(*t), descendente);
    // The NULLs now close the order, so the nearest row to NULL is the first of that tail, R01.
    t->FindNearest({QVariant()});
    EXPECT_EQ(Codigo(*t), "R01");
}

TEST_F(TablaClave, RangosSobreElOrden)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla();
    t->Open();
    // Both bounds are included: A05 to A09 are five rows, at positions 4 to 8 of Esperados.
    t->SetRange({"A05"}, {"A09"});
    EXPECT_EQ(Adelante(*t), Esperados.mid(4, 5));
    EXPECT_EQ(Atras(*t), Esperados.mid(4, 5));
    EXPECT_EQ(t->RecordCount(), 5);
    t->CancelRange();
    EXPECT_TRUE(t->Range().isEmpty());
    EXPECT_EQ(Adelante(*t).size(), 20);
    // An empty text as a bound is the text "" on both engines, never NULL:
    // from the first key on, or up to the last.
    t->SetRange({QString()}, {QStringLiteral("A03")});
    EXPECT_EQ(Adelante(*t), Esperados.mid(0, 3));
    // No code is at the same time at or above A18 and at or below the empty text, so the range
    // holds no rows.
    t->SetRange({QStringLiteral("A18")}, {QString()});
    EXPECT_TRUE(Adelante(*t).isEmpty());
    t->CancelRange();
    t->FindNearest({QString()});
    EXPECT_EQ(Codigo(*t), "A01");

    t->SetIndexName("Clave2");
    t->SetRange({"f2"}, {"F2"}); // text keys compare without regard to case
    // Bounds that differ just in case count as equal and shrink to a single equality instead of a
    // pair of limits.
    EXPECT_EQ(t->Range().toLower(), QString("(Familia = ?)").toLower());
    EXPECT_EQ(Adelante(*t), (QStringList{"A01", "A04", "A07", "A10", "A13", "A16", "A19"}));
    // Two fields, equal first: equality then both bounds, inclusive.
    t->SetIndexFieldNames("Familia;Codigo");
    t->SetRange({"F2", "A05"}, {"F2", "A13"});
    EXPECT_EQ(t->Range().toLower(), QString("(Familia = ?) AND (Codigo>= ?) AND (Codigo<= ?)").toLower());
    EXPECT_EQ(Adelante(*t), (QStringList{"A07", "A10", "A13"}));
    // When the first fields differ the bounds apply to the pair as a whole. F1 gives the codes
    // from A10 on (A12, A15, A18) and F2 those up to A04 (A01, A04). Testing Codigo by itself
    // against A10 and A04 would leave nothing.
    t->SetRange({"F1", "A10"}, {"F2", "A04"});
    EXPECT_EQ(
        t->Range().toLower(),
        QString("((Familia = ? AND Codigo>= ?) OR (Familia> ?)) AND ((Familia = ? AND Codigo<= ?) OR (Familia< ?))")
            .toLower());
    EXPECT_EQ(Adelante(*t), (QStringList{"A12", "A15", "A18", "A01", "A04"}));
    // NULL on both sides sets no limit, so the range text is empty and the 20 rows are back.
    t->SetRange({QVariant()}, {QVariant()});
    EXPECT_TRUE(t->Range().isEmpty());
    EXPECT_EQ(Adelante(*t).size(), 20);
}

TEST_F(TablaClave, FindKeyFindNearestYLocate)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla();
    t->Open();
    EXPECT_TRUE(t->FindKey({"a15"}));
    EXPECT_EQ(Codigo(*t), "A15");
    t->Next();
    EXPECT_EQ(Codigo(*t), "A16");
    t->Prior();
    t->Prior();
    EXPECT_EQ(Codigo(*t), "A14"); // the block before the key, read by key
    // Taken after the key's block and the one before it were read; the searches that follow must
    // not raise it.
    const int enviadas = static_cast<int>(t->SentenciasEnviadas.size());
    EXPECT_TRUE(t->FindKey({"A15"})); // among the rows held: no statement
    EXPECT_EQ(t->SentenciasEnviadas.size(), enviadas);
    // A key's blanks at either end do not count, ASCII or not, nor its case.
    for (const QString& clave : {QStringLiteral(" a15\t"), QStringLiteral("\n A15 \r"),
                                 QStringLiteral("A15\u00A0"), QStringLiteral("\u00A0 a15")}) {
        // Steps off A15 first, so that the search has to move the table and cannot pass by
        // standing still.
        t->Prior();
        EXPECT_TRUE(t->FindKey({clave})) << clave.toStdString();
        EXPECT_EQ(Codigo(*t), "A15") << clave.toStdString();
    }
    EXPECT_EQ(t->SentenciasEnviadas.size(), enviadas);
    // A failed search leaves the table where it was. FindNearest does move: A155 sorts between A15
    // and A16 and gives A16, while ZZ, beyond the last key, gives A20.
    EXPECT_FALSE(t->FindKey({"A155"}));
    EXPECT_EQ(Codigo(*t), "A15");
    t->FindNearest({"A155"});
    EXPECT_EQ(Codigo(*t), "A16");
    t->FindNearest({"ZZ"});
    EXPECT_EQ(Codigo(*t), "A20");
    EXPECT_TRUE(t->Eof() || Codigo(*t) == "A20");

    // Campos lists fields separated by semicolons; Valores is then a list in the same order, or a
    // plain value for a single field. Codigo is looked at only when Hallado is true.
    struct Caso {
        QString Campos;
        QVariant Valores;
        bool Hallado;
        QString Codigo;
    };
    // Row 18 is in F1 because 18 % 3 is 0, so the same quantity with F2 finds nothing. Price 4.5
    // is 3 * 1.5, row A03. The lower-case f3 must still match.
    const QList<Caso> casos = {
        {"Codigo", "A07", true, "A07"},
        {"Familia;Nombre", QVariantList{"f3", "Nombre A11"}, true, "A11"},
        {"Familia;Cantidad", QVariantList{"F1", 18}, true, "A18"},
        {"Familia;Cantidad", QVariantList{"F2", 18}, false, ""},
        {"Precio", 4.5, true, "A03"},
    };
    for (const Caso& c : casos) {
        // Back to A01 so that a case does not profit from the row the previous one found.
        t->First();
        EXPECT_EQ(t->Locate(c.Campos, c.Valores), c.Hallado) << c.Campos.toStdString();
        if (c.Hallado)
            EXPECT_EQ(Codigo(*t), c.Codigo) << c.Campos.toStdString();
    }
    // PartialKey accepts a value that begins with the text given. A01 to A09 have names beginning
    // "Nombre A0", so the first match for "nombre a1" is A10. Case is ignored though no option
    // asks for it.
    fw::dataset::TLocateOptions parcial;
    parcial.PartialKey = true;
    EXPECT_TRUE(t->Locate("Nombre", "nombre a1", parcial));
    EXPECT_EQ(Codigo(*t), "A10");
    EXPECT_EQ(t->Lookup("Cantidad", 12, "Nombre").toString(), "Nombre A12");
}

TEST_F(TablaClave, ClaveConComillaYMarcas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The quote in both key and name would break a statement that pasted the value in without
    // escaping it.
    Ejecutar("INSERT INTO ARTI VALUES (?, ?, ?, ?, ?)", {"O'B", "F1", "O'Brien", 1.0, 99});
    auto t = Tabla();
    t->Open();
    EXPECT_TRUE(t->FindKey({"o'b"}));
    EXPECT_EQ(Codigo(*t), "O'B");
    t->First();
    EXPECT_TRUE(t->Locate("Nombre", "O'Brien"));
    EXPECT_EQ(Codigo(*t), "O'B");
    // The text bookmark is the class name followed by the key value and a line break. With the
    // table closed there is no row, and just the class name remains.
    EXPECT_EQ(t->BookMark(), "TZRBTableO'B\r\n");

    t->FindKey({"A13"});
    const fw::dataset::TBookmark marca = t->GetBookmark();
    // Two forms of the same place are kept, and each is restored from a different end of the
    // table.
    const QString texto = t->BookMark();
    t->Last();
    t->GotoBookmark(marca);
    EXPECT_EQ(Codigo(*t), "A13");
    t->First();
    t->SetBookMark(texto);
    EXPECT_EQ(Codigo(*t), "A13");
    t->Close();
    EXPECT_EQ(t->BookMark(), "TZRBTable");
}

TEST_F(TablaClave, FiltrosEnElWhereYEnCliente)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla();
    t->SetFilter("Familia = 'F1'");
    t->Open();
    EXPECT_EQ(Adelante(*t).size(), 20); // not filtered yet
    t->SetFiltered(true);
    EXPECT_EQ(t->CalculaRangoFiltro(), "(Familia = 'F1')");
    EXPECT_EQ(Adelante(*t), (QStringList{"A03", "A06", "A09", "A12", "A15", "A18"}));
    EXPECT_TRUE(t->SentenciasEnviadas.last().contains("WHERE (Familia = 'F1')"));
    // The three conditions add up: family F1 leaves 3, 6 ... 18, above 10 leaves 12, 15, 18, and
    // below 18 leaves A12 and A15.
    t->SetFiltroUsuario("Cantidad > 10");
    t->SetFiltroWHERE("Cantidad < 18");
    EXPECT_EQ(t->CalculaRangoFiltro(), "(Familia = 'F1') AND (Cantidad < 18)AND(Cantidad > 10)");
    EXPECT_EQ(Adelante(*t), (QStringList{"A12", "A15"}));
    // Clearing Filter empties FiltroUsuario as well, but FiltroWHERE has to be cleared by itself.
    t->SetFilter("");
    EXPECT_TRUE(t->FiltroUsuario().isEmpty());
    t->SetFiltroWHERE("");
    // Judged on the rows fetched, paging on.
    t->SetFiltroCalculado("Cantidad >= 5 AND Familia <> 'F2'");
    EXPECT_EQ(Adelante(*t), (QStringList{"A05", "A06", "A08", "A09", "A11", "A12", "A14", "A15", "A17", "A18", "A20"}));
    // A value word written without its quotes never matches a text.
    t->SetFiltroCalculado("Familia = F1");
    EXPECT_TRUE(Adelante(*t).isEmpty());
    t->SetFiltroCalculado("");
    int rechazadas = 0;
    // Of the first three rows, A01 to A03, none is accepted, so the walk must go on past rejected
    // rows until A05 and not take them for the end.
    t->SetOnFilterRecord([&](TDataSet& ds, bool& Accept) {
        Accept = ds.FieldByName("Cantidad")->AsInteger() % 5 == 0;
        rechazadas += Accept ? 0 : 1;
    });
    EXPECT_EQ(Adelante(*t), (QStringList{"A05", "A10", "A15", "A20"}));
    EXPECT_GT(rechazadas, 0);
    // Turning Filtered off suspends the record handler too, though it is still assigned.
    t->SetFiltered(false);
    EXPECT_EQ(Adelante(*t).size(), 20);
}

TEST_F(TablaClave, EdicionConSusEventosEnOrden)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla();
    QStringList ev;
    // Builds a handler that adds its event's name to ev, so the list shows the order in which the
    // events fired.
    auto anotar = [&ev](const char* n) { return [&ev, n](TDataSet&) { ev << n; }; };
    t->BeforeInsert = anotar("BeforeInsert");
    t->AfterInsert = anotar("AfterInsert");
    t->OnNewRecord = anotar("OnNewRecord");
    t->BeforePost = anotar("BeforePost");
    t->AfterPost = anotar("AfterPost");
    t->BeforeEdit = anotar("BeforeEdit");
    t->AfterEdit = anotar("AfterEdit");
    t->BeforeCancel = anotar("BeforeCancel");
    t->AfterCancel = anotar("AfterCancel");
    t->BeforeDelete = anotar("BeforeDelete");
    t->AfterDelete = anotar("AfterDelete");
    t->Open();

    t->Append();
    // As text, A105 falls between A10 and A11. The row is appended, yet after Post it stands in
    // its key place, so Next gives A11.
    t->FieldByName("Codigo")->SetAsString("A105");
    t->FieldByName("Familia")->SetAsString("F9");
    t->Post();
    EXPECT_EQ(ev, (QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost"}));
    EXPECT_EQ(Codigo(*t), "A105");
    // Empty texts and numbers are written as such, not null.
    EXPECT_EQ(
        Empresa().Scalar("SELECT COUNT(*) FROM ARTI WHERE Codigo = 'A105' AND Nombre = '' AND Cantidad = 0").toInt(),
        1);
    t->Next();
    EXPECT_EQ(Codigo(*t), "A11");

    ev.clear();
    t->FindKey({"A08"});
    t->Edit();
    t->FieldByName("Nombre")->SetAsString("Cambiado");
    t->Cancel();
    t->Edit();
    t->FieldByName("Cantidad")->SetAsInteger(800);
    t->Post();
    EXPECT_EQ(ev, (QStringList{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeEdit", "AfterEdit",
                               "BeforePost", "AfterPost"}));
    EXPECT_EQ(Empresa().Scalar("SELECT Nombre FROM ARTI WHERE Codigo = 'A08'").toString(), "Nombre A08");
    EXPECT_EQ(Empresa().Scalar("SELECT Cantidad FROM ARTI WHERE Codigo = 'A08'").toInt(), 800);
    // Only the changed column is written, and its old value, 8, joins the key in the WHERE. If
    // another user had changed that quantity, the statement would match no row.
    EXPECT_TRUE(t->SentenciasEnviadas.contains(
        "UPDATE ARTI SET Cantidad = ? WHERE Codigo = ? AND Cantidad = ? [800, A08, 8]", Qt::CaseInsensitive));

    // A duplicate key is refused and the insert stays open; the table
    // leaves the program's transaction to its caller.
    servicios->SetTransaccionIniciada(true);
    t->Insert();
    t->FieldByName("Codigo")->SetAsString("A02");
    EXPECT_THROW(t->Post(), fw::db::TDbException);
    // The refused row stays in insert state with its values, which is why Cancel is called before
    // going on.
    EXPECT_EQ(t->State(), TDataSetState::dsInsert);
    EXPECT_FALSE(servicios->TransaccionConErrores());
    servicios->SetTransaccionIniciada(false);
    t->Cancel();

    ev.clear();
    t->FindKey({"A09"});
    t->Delete();
    EXPECT_EQ(ev, (QStringList{"BeforeDelete", "AfterDelete"}));
    EXPECT_EQ(Codigo(*t), "A10"); // the row that followed
    t->Last();
    // No row follows the last one, so after the deletion the table falls back to the row before
    // it.
    t->Delete();
    EXPECT_EQ(Codigo(*t), "A19"); // the new last row
    // 20 rows, plus A105, less A09 and A20, make 19.
    EXPECT_EQ(Empresa().Scalar("SELECT COUNT(*) FROM ARTI").toInt(), 19);
    EXPECT_FALSE(t->Eliminando());
}

// Every movement posts a pending edit; a pending insert is not posted: the
// new row is dropped and the table moves from the row it stood on.
TEST_F(TablaClave, MoverGrabaLaEdicionPeroNoLaInsercion)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla();
    t->Open();
    // Destinations are counted from A05: Next is A06, MoveBy(2) is A07. The same ones hold for the
    // insert half, because the dropped row was opened before A05 and must not shift the count.
    const struct {
        const char* Nombre;
        std::function<void(TZRBTable&)> Mover;
        const char* Destino; // the row the table stands on afterwards
    } casos[] = {
        {"First", [](TZRBTable& T) { T.First(); }, "A01"},
        {"Last", [](TZRBTable& T) { T.Last(); }, "A20"},
        {"Next", [](TZRBTable& T) { T.Next(); }, "A06"},
        {"Prior", [](TZRBTable& T) { T.Prior(); }, "A04"},
        {"MoveBy", [](TZRBTable& T) { T.MoveBy(2); }, "A07"},
        {"FindKey", [](TZRBTable& T) { T.FindKey({"A12"}); }, "A12"},
        {"FindNearest", [](TZRBTable& T) { T.FindNearest({"A13"}); }, "A13"},
        {"Locate", [](TZRBTable& T) { T.Locate("Codigo", "A14"); }, "A14"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nombre);
        // An edit of A05 goes in.
        ASSERT_TRUE(t->FindKey({"A05"}));
        t->Edit();
        // A new quantity for each case, 501 to 508, so that the value read back cannot be left
        // over from an earlier case.
        t->FieldByName("Cantidad")->SetAsInteger(500 + ++n);
        c.Mover(*t);
        EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(Codigo(*t), c.Destino);
        EXPECT_EQ(Empresa().Scalar("SELECT Cantidad FROM ARTI WHERE Codigo = 'A05'").toInt(), 500 + n);
        // A new row typed before A05, then a movement: nothing is written.
        ASSERT_TRUE(t->FindKey({"A05"}));
        t->Insert();
        t->FieldByName("Codigo")->SetAsString("B99");
        t->FieldByName("Nombre")->SetAsString("Nuevo");
        c.Mover(*t);
        EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(Codigo(*t), c.Destino);
        EXPECT_EQ(Empresa().Scalar("SELECT COUNT(*) FROM ARTI WHERE Codigo = 'B99'").toInt(), 0);
    }
    // Eight inserts were started and dropped, so the count is still that of the set-up.
    EXPECT_EQ(Empresa().Scalar("SELECT COUNT(*) FROM ARTI").toInt(), 20);
}

TEST_F(TablaClave, ConflictoDeGrabacionEntreDosConexiones)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Declared before the tables, so that it outlives b, which uses it.
    TZRBDatabase otra;
    Abrir(&otra, QStringLiteral("EMPRESA01"));
    auto a = Tabla();
    auto b = Tabla(&otra);
    a->Open();
    b->Open();

    // Different fields: both changes kept.
    ASSERT_TRUE(a->FindKey({"A03"}));
    ASSERT_TRUE(b->FindKey({"A03"}));
    // Both tables hold A03 as it was at first. The later post by a checks Nombre, which b left
    // alone, so the new Precio is no obstacle.
    a->Edit();
    a->FieldByName("Nombre")->SetAsString("De A");
    b->Edit();
    b->FieldByName("Precio")->SetAsFloat(99);
    b->Post();
    a->Post();
    EXPECT_EQ(a->FieldByName("Precio")->AsFloat(), 99); // shows the other user's change
    EXPECT_EQ(Empresa().Scalar("SELECT Nombre FROM ARTI WHERE Codigo = 'A03'").toString(), "De A");
    EXPECT_EQ(Empresa().Scalar("SELECT Precio FROM ARTI WHERE Codigo = 'A03'").toDouble(), 99.0);
    EXPECT_TRUE(Mensajes().Shown.isEmpty());

    // The same field: the conflict is told and A's edit stays open.
    b->Refresh();
    a->Edit();
    a->FieldByName("Nombre")->SetAsString("Otra vez A");
    // b was refreshed beforehand because it still held the name from before a's post; without
    // that, its own post would have met the conflict.
    b->Edit();
    b->FieldByName("Nombre")->SetAsString("De B");
    b->Post();
    // The user is told through the message and the caller through EAbort. The typed name stays in
    // the open edit, while the stored one remains b's.
    EXPECT_THROW(a->Post(), fw::dataset::EAbort);
    EXPECT_EQ(a->State(), TDataSetState::dsEdit);
    EXPECT_EQ(a->FieldByName("Nombre")->AsString(), "Otra vez A");
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(
        Mensajes().Shown.first().Texto,
        "¡El registro ha sido modificado por otro usuario! Debe cancelar la edición, salir e intentarlo de nuevo.");
    EXPECT_EQ(Empresa().Scalar("SELECT Nombre FROM ARTI WHERE Codigo = 'A03'").toString(), "De B");
    a->Cancel();
}

TEST_F(TablaClave, VinculacionPorDatabaseNameYTablaCreadaAlAbrir)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Declared before t, so t is destroyed first. The owner matters for the binding: suelta, made
    // without one, gets no connection from the same name.
    QObject formulario(qApp);
    TZRBTable t(&formulario);
    // A null name or one that matches no connection falls back to the main database, as ZRBPDX
    // does.
    for (const QString& nombre : {QString("ZRBPDX"), QString(), QString("NINGUNA")}) {
        t.SetDatabaseName(nombre);
        EXPECT_EQ(t.Connection(), servicios->Database()) << nombre.toStdString();
    }
    t.SetDatabaseName(servicios->DatabaseGeneral()->DatabaseName());
    EXPECT_EQ(t.Connection(), servicios->DatabaseGeneral());
    // The leading question mark sets a catalog in the connection string instead of binding to one
    // of the connections at hand.
    t.SetDatabaseName("?HIST2023");
    EXPECT_EQ(t.Connection(), nullptr);
    EXPECT_TRUE(t.ConnectionString().contains("Initial Catalog=HIST2023"));
    TZRBTable suelta;
    suelta.SetDatabaseName("ZRBPDX");
    EXPECT_EQ(suelta.Connection(), nullptr);
    EXPECT_TRUE(Mensajes().Shown.isEmpty());

    // The main connection has to be chosen again, since the last name left t without one.
    t.SetDatabaseName("ZRBPDX");
    t.SetTableName("NUEVA");
    t.Open();
    // Opening a table that does not exist sends one request with its name to servicios; t then
    // opens on the new, empty table.
    ASSERT_EQ(servicios->Peticiones.size(), 1);
    EXPECT_EQ(servicios->Peticiones.first().Tabla, "NUEVA");
    EXPECT_TRUE(t.Active());
    EXPECT_TRUE(t.IsEmpty());
    t.Append();
    t.FieldByName("Codigo")->SetAsInteger(1);
    t.FieldByName("Nombre")->SetAsString("uno");
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(TablaClave, DetalleConMaestroYCamposGuardados)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto maestro = Tabla();
    maestro->Open();
    ASSERT_TRUE(maestro->FindKey({"A04"}));
    // The source keeps to a master it does not own. The order of declaration has detalle destroyed
    // first, then fuente, then maestro.
    fw::dataset::TDataSource fuente;
    fuente.SetDataSet(maestro.get());
    auto detalle = Tabla();
    detalle->SetIndexName("Clave2");
    // Familia of the master is matched with the field of index Clave2. The master stands on A04,
    // of family F2, so the detail shows the seven F2 rows.
    detalle->SetMasterFields("Familia");
    detalle->SetMasterSource(&fuente); // a closed detail is opened by the range
    EXPECT_TRUE(detalle->Active());
    EXPECT_EQ(Adelante(*detalle), (QStringList{"A01", "A04", "A07", "A10", "A13", "A16", "A19"}));
    // A new detail row starts with the master's family already filled in, which keeps it inside
    // the range.
    detalle->Append();
    EXPECT_EQ(detalle->FieldByName("Familia")->AsString(), "F2");
    detalle->Cancel();

    // Settings made on a field must survive a close and reopen of the table.
    detalle->FieldByName("Nombre")->ReadOnly = true;
    detalle->FieldByName("Nombre")->DisplayWidth = 17;
    detalle->Close();
    detalle->Open();
    EXPECT_TRUE(detalle->FieldByName("Nombre")->ReadOnly);
    EXPECT_EQ(detalle->FieldByName("Nombre")->DisplayWidth, 17);
    // Without a master the range goes too, and the detail shows the 20 rows again.
    detalle->SetMasterSource(nullptr);
    EXPECT_EQ(Adelante(*detalle).size(), 20);
}

// The catalog the connection keeps is read again once the table changes:
// a new table on the same connection, after a new column, or after the table
// was dropped and made again with other columns and another key, shows the
// new ones.
TEST_F(TablaClave, NuevaTablaTrasCambiarLaTablaLeeSuNuevoCatalogo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla();
    t->Open();
    EXPECT_EQ(t->Fields().size(), 5);
    t = Tabla();
    t->Open();
    EXPECT_EQ(Adelante(*t), Esperados);
    Ejecutar("ALTER TABLE ARTI ADD COLUMN Nota " + Tipo(TColumnKind::Text, 10));
    t = Tabla();
    t->Open();
    EXPECT_NE(t->FindField("Nota"), nullptr);
    // Lets go of the table before it is dropped, so that no open component is left on it.
    t.reset();
    Ejecutar("DROP TABLE ARTI");
    Ejecutar("CREATE TABLE ARTI (Clave " + Tipo(TColumnKind::Integer) + " NOT NULL, Texto "
             + Tipo(TColumnKind::Text, 10) + ", CONSTRAINT ARTI_Clave1 PRIMARY KEY (Clave))");
    Ejecutar("INSERT INTO ARTI VALUES (?, ?)", {7, QStringLiteral("siete")});
    t = Tabla();
    t->Open();
    ASSERT_EQ(t->Fields().size(), 2);
    // A catalog kept from before would still give Codigo as the key and the old columns.
    EXPECT_EQ(t->NombresCamposIndice().join(";").toLower(), "clave");
    EXPECT_EQ(t->FieldByName("Texto")->AsString(), "siete");
}
