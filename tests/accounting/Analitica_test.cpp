// Analytic posting of an entry line: by the account's rules over analytic
// accounts (an entry of the analytic journal, each account with its mirror)
// or over cost centres (the line split), through the distribution dialog
// as the program registers it, played by a responder as the user would.
#include "accounting/RegistroContabilidad.h"
#include "accounting/TfCONTIANA.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "platform/db/Dialect.h"
#include "tests/accounting/ContabilidadFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The search dialog answering one account and noting the tables asked.
struct TBusquedaCuentas : IServiciosBusqueda {
    QStringList Tablas;
    std::optional<QStringList> BuscarEnTabla(const QString& Tabla, int, const QString&, const QString&) override
    {
        Tablas << Tabla;
        return QStringList{QStringLiteral("99001")};
    }
};

class AnaliticaTest : public ContabilidadTest {
protected:
    void SetUp() override
    {
        ContabilidadTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarModuloContabilidad();
        TModuloDatos::AbreviaturaMonedaBase = QStringLiteral("EUR");
        Paracont(QStringLiteral("ContabilidadAnalitica = 'SI', NumeroDiarioAnalitica = 9, ContadorAnalitica = "
                                "900000, CodigoCuentaRefleja = '99000', TipoDestinoAnalitica = 'Por Defecto'"));
        for (const char* c : {"60000001", "90001", "90002", "99000", "99001"})
            Cuenta(QLatin1String(c));
    }
    void TearDown() override
    {
        TfCONTIANA::SetResponder(nullptr);
        InstalarPuertaPantallas(nullptr);
        ContabilidadTest::TearDown();
    }
    void TipoReparto(const QString& Cuenta, const QString& Tipo)
    {
        Sql(QStringLiteral("UPDATE CUENTA SET TipoRepartoAnalitica = ? WHERE Codigo = ?"), {Tipo, Cuenta});
    }
    void Regla(const QString& Analitica, double Porcentaje, double Fijo, const QString& Tipo,
               const QString& Refleja = QString(), const QString& Cuenta = QStringLiteral("60000001"))
    {
        Sql(QStringLiteral("INSERT INTO ANALITIC (CodigoCuenta, CuentaAnalitica, Porcentaje, ImporteFijo, Tipo, "
                           "CuentaRefleja) VALUES (?, ?, ?, ?, ?, ?)"),
            {Cuenta, Analitica, Porcentaje, Fijo, Tipo, Refleja});
    }
    // Entry 5 of 2025 with one debit line on the distributed account.
    int LineaOrigen(double Debe, const QString& Destino = QString(), const QString& Tipo = QString())
    {
        EXPECT_EQ(mdk->AgregarAsiento(2025, 5, D(2025, 3, 10), 1, QStringLiteral("Normal")), 5);
        return mdk->AgregarApunteYAnalitica(2025, 5, 0, D(2025, 3, 10), 1, QStringLiteral("Normal"),
                                            QStringLiteral("60000001"), 1, QStringLiteral("Compra"),
                                            QStringLiteral("2025/7"), QStringLiteral("40000001"), Debe, 0, Destino,
                                            QStringLiteral("Obs"), Tipo, 0);
    }
    static void Fila(TfCONTIANA& F, const QString& Cuenta, double Importe)
    {
        F.Temporal->Append();
        F.Temporal->FieldByName(QStringLiteral("CuentaAnalitica"))->SetAsString(Cuenta);
        F.Temporal->FieldByName(QStringLiteral("Importe"))->SetAsFloat(Importe);
        F.Temporal->Post();
    }
    static QStringList Importes(const TfCONTIANA& F)
    {
        QStringList r;
        for (const TfCONTIANA::TFilaReparto& f : F.Filas())
            r << f.CuentaAnalitica + QLatin1Char(' ') + QString::number(f.Importe, 'f', 2);
        return r;
    }
    void CentrosCoste()
    {
        Paracont(QStringLiteral("ContabilidadAnalitica = 'CC'"));
        for (const char* c : {"CC1", "CC2", "CC3"})
            Sql(QStringLiteral("INSERT INTO CCOSTE (CodigoCentro, Descripcion) VALUES (?, ?)"),
                {QLatin1String(c), QStringLiteral("Centro ") + QLatin1String(c)});
    }
};

// The 1,000 debit split 60 % "Directo" (its own mirror) and 40 % "Inverso"
// (the default mirror) without a dialog: the analytic journal's entry
// balances with no extra line, the source line points at it, and removing
// it takes its lines out of the balances again.
TEST_F(AnaliticaTest, RulesPostAnAnalyticEntryWithMirrorAccounts)
{
    TipoReparto(QStringLiteral("60000001"), QStringLiteral("Reglas"));
    Regla(QStringLiteral("90001"), 60, 0, QStringLiteral("Directo"), QStringLiteral("99001"));
    Regla(QStringLiteral("90002"), 40, 0, QStringLiteral("Inverso"));
    TfCONTIANA::SetResponder([](TfCONTIANA&) { ADD_FAILURE() << "no dialog for this type"; });
    ASSERT_EQ(LineaOrigen(1000, QStringLiteral("12,7")), 1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT Numero, NumeroDiario FROM ASIENTO WHERE Numero > 5")),
              QStringList{"900001 9"});
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoCuenta, ImporteDebe, ImporteHaber, CodigoContrapartida, Destino, "
                                   "Destino2, NumeroDocumento FROM APUNTE WHERE NumeroAsiento = 900001 "
                                   "ORDER BY NumeroApunte")),
              (QStringList{"90001 600 0 99001 60000001 7 2025/7", "99001 0 600 90001 60000001 7 2025/7",
                           "90002 0 400 99000 60000001 7 2025/7", "99000 400 0 90002 60000001 7 2025/7"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Destino FROM APUNTE WHERE NumeroAsiento = 5")),
              QStringList{"Asiento:900001"});
    EXPECT_EQ(Filas(QStringLiteral("SELECT SaldoD13, SaldoH13 FROM SALDO WHERE CodigoCuenta = '90001'")),
              QStringList{"600 0"});

    EXPECT_TRUE(mdk->EliminarAsientoAnaliticaAsociado(2025, 5, 1));
    EXPECT_TRUE(Filas(QStringLiteral("SELECT Numero FROM ASIENTO WHERE Numero = 900001")).isEmpty());
    EXPECT_TRUE(Filas(QStringLiteral("SELECT NumeroApunte FROM APUNTE WHERE NumeroAsiento = 900001")).isEmpty());
    EXPECT_EQ(Filas(QStringLiteral("SELECT SaldoD13, SaldoH13 FROM SALDO WHERE CodigoCuenta = '90001'")),
              QStringList{"0 0"});
}

// A company database made before analytic distribution existed (CUENTA
// without TipoRepartoAnalitica, none of the tables of the analytic
// accounts, masks, report groups and assets) gains them when the module is
// made on it at the company's opening: its accounts are kept, the new
// column reads empty, and a line distributes as on any other company.
TEST_F(AnaliticaTest, AnOlderCompanyDatabaseIsBroughtUpToDateWhenOpened)
{
    fw::db::TDbConnection* c = mdk->Conexion();
    const fw::db::TDialect& d = c->Dialect();
    const char* const tablas[] = {"MASCARA", "ANALITIC", "CCOSTE", "LINFORC", "BIEN", "HISTBIEN"};
    for (const char* t : tablas)
        Sql(QStringLiteral("DROP TABLE ") + QLatin1String(t));
    Sql(QStringLiteral("DROP TABLE CUENTA"));
    Sql(QStringLiteral("CREATE TABLE CUENTA (Codigo ") + d.ColumnType(fw::db::TColumnKind::Text, 10)
        + QStringLiteral(" NOT NULL, Titulo ") + d.ColumnType(fw::db::TColumnKind::Text, 40) + QStringLiteral(", Tipo ")
        + d.ColumnType(fw::db::TColumnKind::Text, 10) + QStringLiteral(", PRIMARY KEY (Codigo))"));
    for (const char* k : {"60000001", "90001", "90002", "99000", "99001"})
        Cuenta(QLatin1String(k));
    const auto columnas = [&] {
        QStringList r;
        for (const fw::db::TColumnInfo& k : c->TableCatalog(c->LogicalDatabase(), QStringLiteral("CUENTA")).Columns)
            r << k.Name.toUpper();
        return r;
    };
    ASSERT_FALSE(columnas().contains(QStringLiteral("TIPOREPARTOANALITICA")));

    Crear();
    EXPECT_TRUE(columnas().contains(QStringLiteral("TIPOREPARTOANALITICA"))) << columnas().join(u' ').toStdString();
    for (const char* t : tablas)
        EXPECT_TRUE(modulo->ExisteTabla(QLatin1String(t))) << t;
    EXPECT_EQ(Filas(QStringLiteral("SELECT Codigo, Titulo, TipoRepartoAnalitica FROM CUENTA WHERE Codigo = '90001'")),
              QStringList{"90001 Cuenta 90001 "});
    // Made again on a database already up to date, nothing changes.
    const QStringList antes = columnas();
    Crear();
    EXPECT_EQ(columnas(), antes);

    TipoReparto(QStringLiteral("60000001"), QStringLiteral("Reglas"));
    Regla(QStringLiteral("90001"), 60, 0, QStringLiteral("Directo"), QStringLiteral("99001"));
    Regla(QStringLiteral("90002"), 40, 0, QStringLiteral("Inverso"));
    TfCONTIANA::SetResponder([](TfCONTIANA&) { ADD_FAILURE() << "no dialog for this type"; });
    ASSERT_EQ(LineaOrigen(1000), 1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT Numero, NumeroDiario FROM ASIENTO WHERE Numero > 5")),
              QStringList{"900001 9"});
}

// "Procedencia" carries the source line's destinations onto the analytic
// lines; "Auto" for an account without rules does nothing, even "Manual";
// a link that is no number removes nothing.
TEST_F(AnaliticaTest, DestinationsAutoWithoutRulesAndForeignLinks)
{
    Paracont(QStringLiteral("TipoDestinoAnalitica = 'Procedencia'"));
    TipoReparto(QStringLiteral("60000001"), QStringLiteral("Reglas"));
    Regla(QStringLiteral("90001"), 100, 0, QStringLiteral("Directo"));
    ASSERT_EQ(LineaOrigen(250, QStringLiteral("12,7")), 1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoCuenta, Destino, Destino2 FROM APUNTE WHERE NumeroAsiento = 900001 "
                                   "ORDER BY NumeroApunte")),
              (QStringList{"90001 12 7", "99000 12 7"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Destino FROM APUNTE WHERE NumeroAsiento = 5")), QStringList{"12"});

    Sql(QStringLiteral("DELETE FROM ANALITIC"));
    TipoReparto(QStringLiteral("60000001"), QStringLiteral("Manual"));
    TfCONTIANA::SetResponder([](TfCONTIANA&) { ADD_FAILURE() << "no dialog under Auto"; });
    EXPECT_EQ(mdk->AgregarApunteYAnalitica(2025, 5, 0, D(2025, 3, 10), 1, QStringLiteral("Normal"),
                                           QStringLiteral("60000001"), 1, QStringLiteral("Compra"), QString(),
                                           QString(), 80, 0, QString(), QString(), QStringLiteral("Auto"), 0),
              2);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM ASIENTO")), QStringList{"2"});

    Sql(QStringLiteral("UPDATE APUNTE SET Destino = 'Asiento:abc' WHERE NumeroAsiento = 5 AND NumeroApunte = 2"));
    EXPECT_TRUE(mdk->EliminarAsientoAnaliticaAsociado(2025, 5, 2));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM APUNTE WHERE NumeroAsiento = 900001")), QStringList{"2"});
}

// Cost centres: three rules of 33.33 % over 100 propose 33.34, 33.33 and
// 33.33; "&Conforme" accepts them; the line keeps the first share and its
// centre, and two lines of the entry carry the others, the balances those
// of the line.
TEST_F(AnaliticaTest, CostCentresSplitTheLineAfterConforme)
{
    CentrosCoste();
    TipoReparto(QStringLiteral("60000001"), QStringLiteral("Manual"));
    for (const char* c : {"CC1", "CC2", "CC3"})
        Regla(QLatin1String(c), 33.33, 0, QString());
    bool aceptado = false;
    TfCONTIANA::SetResponder([&](TfCONTIANA& F) {
        EXPECT_EQ(F.windowTitle(), QStringLiteral("Reparto de Analítica por Centros de Coste"));
        EXPECT_EQ(F.DBGrid1->Columns().first().Title, QStringLiteral("C.Coste"));
        EXPECT_FALSE(F.PanelTitulos->isVisibleTo(&F));
        EXPECT_TRUE(F.EtiquetaReparto->text().startsWith(
            QStringLiteral("Reparto procedente del Ejercicio 2025 asiento 5 apunte 1 realizado a la cuenta contable "
                           "60000001 por un importe de 100 EUR")));
        EXPECT_EQ(Importes(F), (QStringList{"CC1 33.34", "CC2 33.33", "CC3 33.33"}));
        F.pbConforme->click();
        aceptado = F.result() == QDialog::Accepted && !F.isVisible();
    });
    ASSERT_EQ(LineaOrigen(100), 1);
    EXPECT_TRUE(aceptado);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroApunte, CodigoCuenta, ImporteDebe, Destino, CodigoContrapartida "
                                   "FROM APUNTE ORDER BY NumeroApunte")),
              (QStringList{"1 60000001 33.34 CC1 40000001", "2 60000001 33.33 CC2 40000001",
                           "3 60000001 33.33 CC3 40000001"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT SaldoD13 FROM SALDO WHERE CodigoCuenta = '60000001'")),
              QStringList{"100"});
}

// Cost centres: amounts that do not add up keep the dialog open with the
// warning; "&Salir" leaves the line as it was.
TEST_F(AnaliticaTest, CostCentresRefuseAWrongSumAndSalirPostsNothing)
{
    CentrosCoste();
    TipoReparto(QStringLiteral("60000001"), QStringLiteral("Manual"));
    Regla(QStringLiteral("CC1"), 70, 0, QString());
    Regla(QStringLiteral("CC2"), 30, 0, QString());
    TfCONTIANA::SetResponder([&](TfCONTIANA& F) {
        ASSERT_TRUE(F.Temporal->Locate(QStringLiteral("CuentaAnalitica"), QStringLiteral("CC2")));
        F.Temporal->Edit();
        F.Temporal->FieldByName(QStringLiteral("Importe"))->SetAsFloat(20);
        OlvidarMensajes();
        F.pbConforme->click();
        EXPECT_TRUE(Mensajes().contains(QStringLiteral("¡La suma de importes no coincide con el importe a repartir!")));
        EXPECT_TRUE(F.isVisible());
        F.pbSalir->click();
        EXPECT_TRUE(F.Filas().isEmpty());
    });
    ASSERT_EQ(LineaOrigen(100), 1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroApunte, ImporteDebe, Destino FROM APUNTE ORDER BY NumeroApunte")),
              QStringList{"1 100 "});
}

// The dialog on its own: a new row after rows of 70 of 100 proposes the 30
// left as "Directo"; a cost centre that does not exist is refused when the
// column is left and the cursor stays; a fixed amount is proposed whatever
// the total; Esc builds the proposal again.
TEST_F(AnaliticaTest, TheDialogProposesChecksAndStartsAgain)
{
    CentrosCoste();
    ASSERT_TRUE(TModuloDatos::ClaseFormularioRegistrada(QStringLiteral("TfCONTIANA")));
    std::unique_ptr<QWidget> w(TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfCONTIANA")));
    auto* f = qobject_cast<TfCONTIANA*>(w.get());
    ASSERT_NE(f, nullptr);
    f->show();
    f->ImporteOrigen = 100;
    f->CodigoCuenta = QStringLiteral("60000001");
    Fila(*f, QStringLiteral("CC1"), 70);
    f->Temporal->Append();
    EXPECT_EQ(f->Temporal->FieldByName(QStringLiteral("Importe"))->AsFloat(), 30);
    EXPECT_EQ(f->Temporal->FieldByName(QStringLiteral("Tipo"))->AsString(), QStringLiteral("Directo"));
    f->SeleccionarColumna(QStringLiteral("CuentaAnalitica"));
    f->Temporal->FieldByName(QStringLiteral("CuentaAnalitica"))->SetAsString(QStringLiteral("ZZ9"));
    OlvidarMensajes();
    f->SeleccionarColumna(QStringLiteral("Importe"));
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("No existe el Centro de Coste")));
    EXPECT_EQ(f->ColumnaSeleccionada(), QStringLiteral("CuentaAnalitica"));
    f->Temporal->FieldByName(QStringLiteral("CuentaAnalitica"))->SetAsString(QStringLiteral("CC2"));
    f->SeleccionarColumna(QStringLiteral("Importe"));
    EXPECT_EQ(f->ColumnaSeleccionada(), QStringLiteral("Importe"));
    f->Temporal->Post();
    EXPECT_EQ(Importes(*f), (QStringList{"CC1 70.00", "CC2 30.00"}));
    // While a row is edited the multiple selection is refused.
    f->Temporal->Edit();
    OlvidarMensajes();
    f->SeleccionMultiple1->trigger();
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("¡Debe grabar o cancelar la edición previamente!")));
    EXPECT_FALSE(f->SeleccionMultiple1->isChecked());
    f->Temporal->Cancel();

    Regla(QStringLiteral("CC3"), 0, 50, QString());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f, &esc);
    EXPECT_EQ(Importes(*f), QStringList{"CC3 100.00"}) << "the fixed 50 takes the difference to 100";
    f->ImporteOrigen = 50;
    f->pbCancelar->click();
    EXPECT_EQ(Importes(*f), QStringList{"CC3 50.00"});
    EXPECT_TRUE(f->isVisible());
}

// Analytic accounts: "Documento" proposes the source document's analytic
// entry scaled to the line (60 and 40 for 250 give 150 and 100); the rows
// chosen in the grid are the only ones posted; the menu switches to the
// rules.
TEST_F(AnaliticaTest, DocumentProposalAndTheRowsChosen)
{
    Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, CodigoCuenta, NumeroAsiento) VALUES (2025, "
                       "7, '60000001', 3)"));
    Sql(QStringLiteral("INSERT INTO APUNTE (Ejercicio, NumeroAsiento, NumeroApunte, CodigoCuenta, ImporteDebe, "
                       "Destino) VALUES (2025, 3, 1, '60000001', 100, 'Asiento:900050')"));
    Sql(QStringLiteral("INSERT INTO ASIENTO (Ejercicio, Numero, NumeroDiario, Tipo) VALUES (2025, 900050, 9, "
                       "'Normal')"));
    Sql(QStringLiteral("INSERT INTO APUNTE (Ejercicio, NumeroAsiento, NumeroApunte, CodigoCuenta, ImporteHaber) "
                       "VALUES (2025, 900050, 1, '90001', 60)"));
    Sql(QStringLiteral("INSERT INTO APUNTE (Ejercicio, NumeroAsiento, NumeroApunte, CodigoCuenta, ImporteHaber) "
                       "VALUES (2025, 900050, 2, '90002', 40)"));
    Regla(QStringLiteral("90001"), 100, 0, QStringLiteral("Inverso"), QStringLiteral("99001"));
    TipoReparto(QStringLiteral("60000001"), QStringLiteral("Documento"));
    TfCONTIANA::SetResponder([&](TfCONTIANA& F) {
        EXPECT_EQ(F.windowTitle(), QStringLiteral("Reparto de Contabilidad Analítica"));
        EXPECT_EQ(Importes(F), (QStringList{"90001 150.00", "90002 100.00"}));
        const QList<TfCONTIANA::TFilaReparto> filas = F.Filas();
        EXPECT_EQ(filas.at(0).Tipo + "/" + filas.at(0).CuentaRefleja, QStringLiteral("Inverso/99001"));
        F.PopupMenu1Popup();
        EXPECT_EQ(F.InicializarReparto1->text(), QStringLiteral("&Inicializar el Reparto Original"));
        // Only the second row is chosen.
        F.SeleccionMultiple1->trigger();
        ASSERT_TRUE(F.SeleccionMultiple1->isChecked());
        ASSERT_TRUE(F.Temporal->Locate(QStringLiteral("CuentaAnalitica"), QStringLiteral("90002")));
        F.DBGrid1->selectRow(F.DBGrid1->FilaActual());
        EXPECT_EQ(F.FilasReparto().size(), 1);
        F.pbConforme->click();
    });
    ASSERT_EQ(mdk->AgregarAsiento(2025, 8, D(2025, 3, 10), 1, QStringLiteral("Normal")), 8);
    ASSERT_EQ(mdk->AgregarApunteYAnalitica(2025, 8, 0, D(2025, 3, 10), 1, QStringLiteral("Normal"),
                                           QStringLiteral("60000001"), 1, QStringLiteral("Compra"),
                                           QStringLiteral("2025/7"), QString(), 250, 0, QString(), QString(),
                                           QString(), 0),
              1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoCuenta, ImporteDebe, ImporteHaber FROM APUNTE WHERE NumeroAsiento = "
                                   "900051 ORDER BY NumeroApunte")),
              (QStringList{"90002 100 0", "99000 0 100"}));
}

// Analytic accounts: an account the chart lacks is refused on leaving its
// column or on posting, a mirror account too, a side out of the list is
// refused; a double click on the mirror column writes the account chosen
// in the search of the chart, and the titles of the row's accounts show.
TEST_F(AnaliticaTest, AnalyticAccountsAreCheckedAndSearched)
{
    auto busqueda = std::make_unique<TBusquedaCuentas>();
    TBusquedaCuentas* b = busqueda.get();
    PuertaPantallasPrueba().Busqueda = std::move(busqueda);
    TfCONTIANA f;
    f.show();
    f.ImporteOrigen = 100;
    EXPECT_TRUE(f.PanelTitulos->isVisibleTo(&f));
    f.Temporal->Append();
    f.SeleccionarColumna(QStringLiteral("CuentaAnalitica"));
    f.Temporal->FieldByName(QStringLiteral("CuentaAnalitica"))->SetAsString(QStringLiteral("91234"));
    OlvidarMensajes();
    f.SeleccionarColumna(QStringLiteral("Importe"));
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("No existe la Cuenta Analítica")));
    f.Temporal->FieldByName(QStringLiteral("CuentaAnalitica"))->SetAsString(QStringLiteral("90001"));
    f.Temporal->FieldByName(QStringLiteral("CuentaRefleja"))->SetAsString(QStringLiteral("98765"));
    OlvidarMensajes();
    EXPECT_THROW(f.Temporal->Post(), std::exception);
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("No existe la Cuenta Refleja")));

    f.SeleccionarColumna(QStringLiteral("CuentaRefleja"));
    f.DBGrid1DblClick();
    EXPECT_EQ(b->Tablas, QStringList{"CUENTA"});
    EXPECT_EQ(f.Temporal->FieldByName(QStringLiteral("CuentaRefleja"))->AsString(), QStringLiteral("99001"));
    f.SeleccionarColumna(QStringLiteral("Tipo"));
    f.Temporal->FieldByName(QStringLiteral("Tipo"))->SetAsString(QStringLiteral("Otro"));
    OlvidarMensajes();
    f.SeleccionarColumna(QStringLiteral("Importe"));
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("¡ El valor \"Otro\" de la columna \"Tipo\" no es correcto !")));
    f.Temporal->FieldByName(QStringLiteral("Tipo"))->SetAsString(QStringLiteral("Inverso"));
    f.pbConforme->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.TituloCuentaAnalitica->text(), QStringLiteral("Cuenta 90001"));
    EXPECT_EQ(f.TituloCuentaRefleja->text(), QStringLiteral("Cuenta 99001"));
    EXPECT_EQ(f.Temporal->FieldByName(QStringLiteral("DescripcionCCoste"))->AsString(), QStringLiteral("Cuenta 90001"));
}

// The dialog typed as the user types it, in both modes: a line of an
// account distributed by hand and without rules shows it empty; the first
// row starts with the first character typed into the grid, each column is
// typed in the order Tab takes, the second row starts with the down arrow
// past the last one, "&Conforme" is clicked, and what the posting stores
// is what was typed. A value the column's check refuses keeps the cursor
// and the typing in that column. Then a line of 500 whose account has
// rules shows their proposal; an amount of a proposed row typed anew is
// what is posted.
struct TModoTecleo {
    const char* Nombre;
    bool CentrosCoste;
    const char* Importe2; // the second row's amount typed
    const char* CampoRehusado; // typed first with a value refused
    const char* Rehusado;
    const char* Aviso;
    QStringList Tecleado; // the posting of the rows typed
    QStringList Cambiado; // the posting after an amount typed anew
};

void PrintTo(const TModoTecleo& Modo, std::ostream* Salida)
{
    *Salida << Modo.Nombre;
}

class TecleoRepartoTest : public AnaliticaTest, public ::testing::WithParamInterface<TModoTecleo> { };

TEST_P(TecleoRepartoTest, TheDistributionTypedIntoTheGridIsPostedAsTyped)
{
    using C = fwtest::TConductorVentana;
    const TModoTecleo& modo = GetParam();
    if (modo.CentrosCoste)
        CentrosCoste();
    Cuenta(QStringLiteral("99002"));
    TipoReparto(QStringLiteral("60000001"), QStringLiteral("Manual"));
    const QString primera = modo.CentrosCoste ? QStringLiteral("CC1") : QStringLiteral("90001");
    const QString segunda = modo.CentrosCoste ? QStringLiteral("CC2") : QStringLiteral("90002");
    // The value of the column the cursor stands in typed; the first time
    // in the column refused, a value it refuses typed before, and Tab.
    bool rehusado = false;
    const auto teclear = [&](TfCONTIANA& F, const char* Campo, const QString& Valor) {
        const QString campo = QLatin1String(Campo);
        if (!rehusado && campo == QLatin1String(modo.CampoRehusado)) {
            rehusado = true;
            ASSERT_NO_FATAL_FAILURE(C::Teclear(QLatin1String(modo.Rehusado)));
            ASSERT_EQ(C::CampoActual(F.DBGrid1), campo);
            OlvidarMensajes();
            C::Tecla(Qt::Key_Tab);
            EXPECT_TRUE(Mensajes().contains(QString::fromUtf8(modo.Aviso))) << Mensajes().toStdString();
            ASSERT_EQ(C::CampoActual(F.DBGrid1), campo) << "the cursor stays in the column refused";
            ASSERT_EQ(C::Foco(), F.DBGrid1) << "no cell editor is open in another column";
        }
        ASSERT_NO_FATAL_FAILURE(C::Teclear(Valor));
        ASSERT_EQ(C::CampoActual(F.DBGrid1), campo);
    };
    // One row typed column after column from the cell the cursor stands
    // in (the side and the mirror only outside cost centres), Return
    // closing the last cell; in the empty grid the first character typed
    // starts the row.
    const auto teclearFila = [&](TfCONTIANA& F, const QString& Cuenta, const char* Importe, const char* Tipo,
                                 const char* Refleja) {
        ASSERT_NO_FATAL_FAILURE(teclear(F, "CuentaAnalitica", Cuenta));
        C::Tecla(Qt::Key_Tab);
        // The description is shown, not typed: Tab passes it.
        ASSERT_EQ(C::CampoActual(F.DBGrid1), QStringLiteral("DescripcionCCoste"));
        C::Tecla(Qt::Key_Tab);
        ASSERT_NO_FATAL_FAILURE(teclear(F, "Importe", QLatin1String(Importe)));
        if (!modo.CentrosCoste) {
            C::Tecla(Qt::Key_Tab);
            ASSERT_NO_FATAL_FAILURE(teclear(F, "Tipo", QLatin1String(Tipo)));
            C::Tecla(Qt::Key_Tab);
            ASSERT_NO_FATAL_FAILURE(teclear(F, "CuentaRefleja", QLatin1String(Refleja)));
        }
        C::Tecla(Qt::Key_Return);
    };
    bool mostrado = false;
    TfCONTIANA::SetResponder([&](TfCONTIANA& F) {
        mostrado = true;
        C::Activar(&F);
        ASSERT_EQ(F.DBGrid1->model()->rowCount(), 0);
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(F.DBGrid1, QStringLiteral("CuentaAnalitica")));
        ASSERT_TRUE(F.DBGrid1->Dentro());
        ASSERT_NO_FATAL_FAILURE(teclearFila(F, primera, "612,5", "Inverso", "99001"));
        EXPECT_TRUE(rehusado);
        C::Tecla(Qt::Key_Down);
        ASSERT_EQ(F.Temporal->State(), fw::dataset::TDataSetState::dsInsert) << "Down starts the second row";
        C::Tecla(Qt::Key_Home);
        ASSERT_NO_FATAL_FAILURE(teclearFila(F, segunda, modo.Importe2, "Directo", "99002"));
        OlvidarMensajes();
        C::Pulsar(F.pbConforme);
        EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().toStdString();
        EXPECT_EQ(F.result(), QDialog::Accepted);
    });
    ASSERT_EQ(LineaOrigen(1000), 1);
    EXPECT_TRUE(mostrado);
    const QString lineas =
        modo.CentrosCoste
            ? QStringLiteral("SELECT NumeroAsiento, NumeroApunte, CodigoCuenta, ImporteDebe, Destino FROM APUNTE "
                             "WHERE NumeroAsiento = ? ORDER BY NumeroApunte")
            : QStringLiteral("SELECT CodigoCuenta, ImporteDebe, ImporteHaber, CodigoContrapartida FROM APUNTE "
                             "WHERE NumeroAsiento = ? ORDER BY NumeroApunte");
    EXPECT_EQ(Filas(lineas, {modo.CentrosCoste ? 5 : 900001}), modo.Tecleado);

    // The account's rules propose 300 and 200 of 500; the first row's
    // amount is typed anew (and the second's, where the sum must hold).
    Regla(primera, 60, 0, QStringLiteral("Inverso"), QStringLiteral("99001"));
    Regla(segunda, 40, 0, QStringLiteral("Directo"), QStringLiteral("99002"));
    TfCONTIANA::SetResponder([&](TfCONTIANA& F) {
        C::Activar(&F);
        ASSERT_EQ(Importes(F), (QStringList{primera + QStringLiteral(" 300.00"), segunda + QStringLiteral(" 200.00")}));
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(F.DBGrid1, QStringLiteral("Importe"), QStringLiteral("275"), 0));
        if (modo.CentrosCoste) {
            C::Tecla(Qt::Key_Return);
            C::Tecla(Qt::Key_Down);
            ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(F.DBGrid1, QStringLiteral("Importe"), QStringLiteral("225")));
        }
        OlvidarMensajes();
        C::Pulsar(F.pbConforme);
        EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().toStdString();
        EXPECT_EQ(F.result(), QDialog::Accepted);
    });
    ASSERT_EQ(mdk->AgregarAsiento(2025, 6, D(2025, 3, 11), 1, QStringLiteral("Normal")), 6);
    ASSERT_EQ(mdk->AgregarApunteYAnalitica(2025, 6, 0, D(2025, 3, 11), 1, QStringLiteral("Normal"),
                                           QStringLiteral("60000001"), 1, QStringLiteral("Compra"),
                                           QStringLiteral("2025/8"), QStringLiteral("40000001"), 500, 0, QString(),
                                           QString(), QString(), 0),
              1);
    EXPECT_EQ(Filas(lineas, {modo.CentrosCoste ? 6 : 900002}), modo.Cambiado);
}

INSTANTIATE_TEST_SUITE_P(
    Modos, TecleoRepartoTest,
    ::testing::Values(
        // The amounts typed are not those the dialog proposes: 1,000 for
        // a new first row, the 387.50 left for the second.
        TModoTecleo{"CuentasAnaliticas", false, "381,25", "Tipo", "Otro",
                    "¡ El valor \"Otro\" de la columna \"Tipo\" no es correcto !",
                    {"90001 0 612.5 99001", "99001 612.5 0 90001", "90002 381.25 0 99002", "99002 0 381.25 90002"},
                    {"90001 0 275 99001", "99001 275 0 90001", "90002 200 0 99002", "99002 0 200 90002"}},
        // Cost centres must add up to the line: the second row is what is
        // left.
        TModoTecleo{"CentrosCoste", true, "387,5", "CuentaAnalitica", "ZZ9", "No existe el Centro de Coste",
                    {"5 1 60000001 612.5 CC1", "5 2 60000001 387.5 CC2"},
                    {"6 1 60000001 275 CC1", "6 2 60000001 225 CC2"}}),
    [](const ::testing::TestParamInfo<TModoTecleo>& Info) { return std::string(Info.param.Nombre); });

} // namespace
