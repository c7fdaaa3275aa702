// The purchasing grids a user types into, typed as the user types them:
// the window opened as its menu entry opens it, the grid's first row
// started from the keyboard where the grid is empty (Insert, or the down
// arrow where the window adds a row with it), every column the user types
// typed in the order Tab takes, the row stored with the ✓ button and read
// back from the database; then a value of the stored row typed anew, ✓,
// and found kept. Nothing here sets a field in code.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/purchasing/ComprasFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "purchasing/TfCCOMEPRA.h"
#include "purchasing/TfCCOMFAC3.h"
#include "purchasing/TfCCOMHFAC.h"
#include "purchasing/TfCCOMPROV.h"
#include "purchasing/TfPRODEOPA.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace tecleoRejillasCompra {

using fw::dataset::TDataSetState;
using C = fwtest::TConductorVentana;

// A column of the row: the text typed into it (none: Tab passes over it).
struct TColumnaTecleada {
    const char* Campo;
    const char* Texto;
};

// A click on the tab of the page, as the user changes page.
void ClicPagina(QTabWidget* Paginas, QWidget* Pagina)
{
    const int i = Paginas->indexOf(Pagina);
    ASSERT_GE(i, 0);
    QTest::mouseClick(Paginas->tabBar(), Qt::LeftButton, {}, Paginas->tabBar()->tabRect(i).center());
    C::Procesar();
    ASSERT_EQ(Paginas->currentWidget(), Pagina);
}

// Tab pressed until the cursor stands in the column of the field, as the
// user moves along the current row.
void IrConTab(TZRBDBGrid* Rejilla, const char* Campo)
{
    for (int i = 0; i <= Rejilla->model()->columnCount(); ++i) {
        if (C::CampoActual(Rejilla).compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
            return;
        C::Tecla(Qt::Key_Tab);
    }
    FAIL() << "Tab never reached the column " << Campo;
}

// The row typed from the column the cursor stands in: each column in
// turn, Tab between them.
void TeclearFila(TZRBDBGrid* Rejilla, const QList<TColumnaTecleada>& Columnas)
{
    bool primera = true;
    for (const TColumnaTecleada& c : Columnas) {
        SCOPED_TRACE(c.Campo);
        if (!primera)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        primera = false;
        ASSERT_EQ(C::CampoActual(Rejilla).toLower(), QString::fromLatin1(c.Campo).toLower())
            << "Tab did not bring the cursor to this column";
        if (c.Texto)
            ASSERT_NO_FATAL_FAILURE(C::Teclear(QString::fromUtf8(c.Texto)));
    }
}

class TecleoRejillasCompraTest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1300, 850));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarMaestroProveedores();
        RegistrarEspecificacionesProveedor();
        TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMHFAC"), [] { return new TfCCOMHFAC(); });
        Paracom(QStringLiteral("TipoPortes = 'Pagados'"));
        ProveedorCompras(7);
        Articulo(QStringLiteral("A"));
        Articulo(QStringLiteral("B"));
    }
    void TearDown() override
    {
        CerrarArea({"TfCCOMPROV", "TfCCOMEPRA", "TfPRODEOPA", "TfCCOMHFAC"});
        ComprasTest::TearDown();
    }
};

// ------------------------------------------------------------ the supplier master

// A grid of the supplier: where it stands, how its first row starts, what
// is typed and stored, and the value typed anew.
struct TRejillaProveedor {
    const char* Nombre;
    const char* Pagina; // of the main pages
    const char* Subpagina; // of "Evaluación" (none: a main page)
    const char* Rejilla;
    const char* Tabla;
    Qt::Key Inicio; // the key that starts the first row (none: typing into the first column typed)
    QList<TColumnaTecleada> Columnas;
    const char* Consulta;
    const char* Guardado;
    TColumnaTecleada Cambio;
    const char* Cambiado;
};

void PrintTo(const TRejillaProveedor& R, std::ostream* os)
{
    *os << R.Nombre;
}

class TecleoProveedorTest : public TecleoRejillasCompraTest,
                            public ::testing::WithParamInterface<TRejillaProveedor> { };

TEST_P(TecleoProveedorTest, TheFirstRowIsTypedStoredAndChangedByTyping)
{
    const TRejillaProveedor& r = GetParam();
    Sql(QStringLiteral("INSERT INTO GRANALIS (Codigo, CategoriaGrupo, Descripcion) VALUES ('NORTE', 'ZONA', "
                       "'Zona Norte'), ('SUR', 'ZONA', 'Zona Sur')"));
    Sql(QStringLiteral("UPDATE ARTICULO SET Homologable = 'SI', Descripcion = 'Brida' WHERE Codigo = 'B'"));
    auto* form = C::AbrirComoMenu<TfCCOMPROV>("TfCCOMPROV", "fCCOMPROV");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Table1->FieldByName(QStringLiteral("Codigo"))->AsInteger(), 7);
    auto* pagina = form->findChild<QWidget*>(QLatin1String(r.Pagina));
    ASSERT_TRUE(pagina);
    if (form->PageControl1->currentWidget() != pagina)
        ASSERT_NO_FATAL_FAILURE(ClicPagina(form->PageControl1, pagina));
    if (r.Subpagina) {
        auto* subpagina = form->findChild<QWidget*>(QLatin1String(r.Subpagina));
        ASSERT_TRUE(subpagina);
        ASSERT_NO_FATAL_FAILURE(ClicPagina(form->PageControl2, subpagina));
    }
    auto* rejilla = form->findChild<TZRBDBGrid*>(QLatin1String(r.Rejilla));
    auto* tabla = form->findChild<TZRBTable*>(QLatin1String(r.Tabla));
    ASSERT_TRUE(rejilla && tabla);
    ASSERT_EQ(rejilla->model()->rowCount(), 0);

    Limpiar();
    QList<TColumnaTecleada> columnas = r.Columnas;
    if (r.Inicio == Qt::Key_unknown) {
        // The first key typed into the empty grid starts the row, in its
        // first column.
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QLatin1String(columnas.first().Campo)));
        ASSERT_TRUE(rejilla->Dentro());
        ASSERT_NO_FATAL_FAILURE(C::Teclear(QString::fromUtf8(columnas.first().Texto).left(1)));
        ASSERT_EQ(tabla->State(), TDataSetState::dsInsert) << "typing did not start the first row";
        C::Procesar();
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QLatin1String(columnas.first().Campo),
                                               QString::fromUtf8(columnas.first().Texto).mid(1)));
        columnas.first().Texto = nullptr;
    } else {
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QLatin1String(columnas.first().Campo)));
        ASSERT_TRUE(rejilla->Dentro());
        ASSERT_NO_FATAL_FAILURE(C::Tecla(r.Inicio));
        ASSERT_EQ(tabla->State(), TDataSetState::dsInsert) << "the key did not start the first row";
        C::Procesar();
        // The new row is typed from its first column.
        ASSERT_EQ(C::CampoActual(rejilla).toLower(), QString::fromLatin1(r.Columnas.first().Campo).toLower());
    }
    ASSERT_NO_FATAL_FAILURE(TeclearFila(rejilla, columnas));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta(QLatin1String(r.Consulta)), QString::fromUtf8(r.Guardado));

    // A value of the stored row typed anew, Tab, ✓: kept, the rest too.
    if (tabla->State() == TDataSetState::dsInsert)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
    ASSERT_EQ(tabla->State(), TDataSetState::dsBrowse);
    ASSERT_NO_FATAL_FAILURE(
        C::TeclearCelda(rejilla, QLatin1String(r.Cambio.Campo), QString::fromUtf8(r.Cambio.Texto), 0));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta(QLatin1String(r.Consulta)), QString::fromUtf8(r.Cambiado));
    if (tabla->State() == TDataSetState::dsInsert)
        C::Tecla(Qt::Key_Escape);
}

// Supplier 7: group NORTE, changed to SUR; an ISO 9001 certificate of
// AENOR of 12/03/2031 revised on 12/03/2034, its revision moved to
// 15/09/2034; article B (homologable) homologated on 04/05/2031 under a
// description of the user's, the date moved to 06/07/2032. The
// homologation grids start their first row with the down arrow or with
// the first key typed into them (a line number of the user's).
INSTANTIATE_TEST_SUITE_P(
    Compras, TecleoProveedorTest,
    ::testing::Values(
        TRejillaProveedor{"GruposAnalisis",
                          "TabGeneral",
                          nullptr,
                          "DBGridGA",
                          "GATablas",
                          Qt::Key_Insert,
                          {{"GrupoAnalisis", "NORTE"}},
                          "SELECT NombreTabla, ClaveTabla, GrupoAnalisis FROM GRANTAB",
                          "PROVEEDR|7|NORTE",
                          {"GrupoAnalisis", "SUR"},
                          "PROVEEDR|7|SUR"},
        TRejillaProveedor{"GruposAnalisisTecleando",
                          "TabGeneral",
                          nullptr,
                          "DBGridGA",
                          "GATablas",
                          Qt::Key_unknown,
                          {{"GrupoAnalisis", "NORTE"}},
                          "SELECT NombreTabla, ClaveTabla, GrupoAnalisis FROM GRANTAB",
                          "PROVEEDR|7|NORTE",
                          {"GrupoAnalisis", "SUR"},
                          "PROVEEDR|7|SUR"},
        TRejillaProveedor{"Certificados",
                          "TabEvaluacion",
                          "TabCertificados",
                          "DBGridHomoProv",
                          "HomoProv",
                          Qt::Key_Down,
                          {{"Linea", nullptr},
                           {"TipoHomologacion", "ISO 9001"},
                           {"TipoCertificado", "AENOR"},
                           {"FechaHomologacion", "12/03/2031"},
                           {"FechaRevision", "12/03/2034"}},
                          "SELECT CodigoProveedor, Linea, TipoHomologacion, TipoCertificado, FechaHomologacion, "
                          "FechaRevision FROM HOMOPROV",
                          "7|1|ISO 9001|AENOR|12/03/2031|12/03/2034",
                          {"FechaRevision", "15/09/2034"},
                          "7|1|ISO 9001|AENOR|12/03/2031|15/09/2034"},
        TRejillaProveedor{"Articulos",
                          "TabEvaluacion",
                          "TabArticulos",
                          "DBGridHomoArti",
                          "HomoArti",
                          Qt::Key_Down,
                          {{"Linea", nullptr},
                           {"CodigoArticulo", "B"},
                           {"Descripcion", "Brida de acero"},
                           {"FechaHomologacion", "04/05/2031"}},
                          "SELECT CodigoProveedor, Linea, CodigoArticulo, Descripcion, FechaHomologacion FROM HOMOARTI",
                          "7|1|B|Brida de acero|04/05/2031",
                          {"FechaHomologacion", "06/07/2032"},
                          "7|1|B|Brida de acero|06/07/2032"},
        TRejillaProveedor{"CertificadosTecleando",
                          "TabEvaluacion",
                          "TabCertificados",
                          "DBGridHomoProv",
                          "HomoProv",
                          Qt::Key_unknown,
                          {{"Linea", "3"},
                           {"TipoHomologacion", "ISO 9001"},
                           {"TipoCertificado", "AENOR"},
                           {"FechaHomologacion", "12/03/2031"},
                           {"FechaRevision", "12/03/2034"}},
                          "SELECT CodigoProveedor, Linea, TipoHomologacion, TipoCertificado, FechaHomologacion, "
                          "FechaRevision FROM HOMOPROV",
                          "7|3|ISO 9001|AENOR|12/03/2031|12/03/2034",
                          {"FechaRevision", "15/09/2034"},
                          "7|3|ISO 9001|AENOR|12/03/2031|15/09/2034"},
        TRejillaProveedor{"ArticulosTecleando",
                          "TabEvaluacion",
                          "TabArticulos",
                          "DBGridHomoArti",
                          "HomoArti",
                          Qt::Key_unknown,
                          {{"Linea", "3"},
                           {"CodigoArticulo", "B"},
                           {"Descripcion", "Brida de acero"},
                           {"FechaHomologacion", "04/05/2031"}},
                          "SELECT CodigoProveedor, Linea, CodigoArticulo, Descripcion, FechaHomologacion FROM HOMOARTI",
                          "7|3|B|Brida de acero|04/05/2031",
                          {"FechaHomologacion", "06/07/2032"},
                          "7|3|B|Brida de acero|06/07/2032"}),
    [](const ::testing::TestParamInfo<TRejillaProveedor>& Info) { return std::string(Info.param.Nombre); });

// A change of page saves the certificate being typed, its last cell still
// open; a new line nobody typed into goes without a trace, no empty line
// stored.
TEST_F(TecleoRejillasCompraTest, ATabClickStoresTheCertificateBeingTypedAndDropsAnUntouchedLine)
{
    auto* form = C::AbrirComoMenu<TfCCOMPROV>("TfCCOMPROV", "fCCOMPROV");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Table1->FieldByName(QStringLiteral("Codigo"))->AsInteger(), 7);
    auto* certificados = form->findChild<QWidget*>(QStringLiteral("TabCertificados"));
    ASSERT_TRUE(certificados);
    auto abrirCertificados = [&] {
        ASSERT_NO_FATAL_FAILURE(ClicPagina(form->PageControl1, form->TabEvaluacion));
        ASSERT_NO_FATAL_FAILURE(ClicPagina(form->PageControl2, certificados));
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(form->DBGridHomoProv, QStringLiteral("Linea")));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
        ASSERT_EQ(form->HomoProv->State(), TDataSetState::dsInsert) << "Down starts a line";
    };

    ASSERT_NO_FATAL_FAILURE(abrirCertificados());
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(ClicPagina(form->PageControl1, form->TabGeneral));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(form->HomoProv->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM HOMOPROV"), "0");

    ASSERT_NO_FATAL_FAILURE(abrirCertificados());
    ASSERT_NO_FATAL_FAILURE(
        TeclearFila(form->DBGridHomoProv,
                    {{"Linea", nullptr}, {"TipoHomologacion", "ISO 14001"}, {"TipoCertificado", "Bureau Veritas"}}));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(ClicPagina(form->PageControl1, form->TabGeneral));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(form->HomoProv->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT CodigoProveedor, Linea, TipoHomologacion, TipoCertificado FROM HOMOPROV"),
              "7|1|ISO 14001|Bureau Veritas");
}

// ------------------------------------------------------------ the agreements' range lines

// A master of agreements, the agreement it shows, and its range line typed.
struct TMaestroAcuerdos {
    const char* Clase;
    const char* Formulario;
    QList<const char*> Acuerdo; // the agreement and what it names, inserted before the window opens
    QList<TColumnaTecleada> Columnas;
    const char* Consulta;
    const char* Guardado;
    TColumnaTecleada Cambio;
    const char* Cambiado;
};

void PrintTo(const TMaestroAcuerdos& M, std::ostream* os)
{
    *os << M.Clase;
}

class TecleoRangoTest : public TecleoRejillasCompraTest, public ::testing::WithParamInterface<TMaestroAcuerdos> { };

TEST_P(TecleoRangoTest, TheFirstRangeLineIsTypedStoredAndChangedByTyping)
{
    const TMaestroAcuerdos& m = GetParam();
    for (const char* sentencia : m.Acuerdo)
        Sql(QLatin1String(sentencia));
    auto* form = C::AbrirComoMenu<TfEspecificacionProveedor>(m.Clase, m.Formulario);
    ASSERT_TRUE(form);
    ASSERT_FALSE(TModuloDatos::EsTablaVacia(form->Table1));
    ASSERT_NO_FATAL_FAILURE(ClicPagina(form->PageControl1, form->TabSheetRango));
    TZRBDBGrid* rejilla = form->RejillaRango;
    ASSERT_EQ(rejilla->model()->rowCount(), 0);

    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QLatin1String(m.Columnas.first().Campo)));
    ASSERT_TRUE(rejilla->Dentro());
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->EspecificacionRango->State(), TDataSetState::dsInsert) << "Insert starts the first line";
    ASSERT_NO_FATAL_FAILURE(IrConTab(rejilla, m.Columnas.first().Campo));
    // Each column's text typed over the line's default.
    for (qsizetype i = 0; i < m.Columnas.size(); ++i) {
        const TColumnaTecleada& c = m.Columnas[i];
        SCOPED_TRACE(c.Campo);
        if (i > 0)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_EQ(C::CampoActual(rejilla).toLower(), QString::fromLatin1(c.Campo).toLower())
            << "Tab did not bring the cursor to this column";
        ASSERT_NO_FATAL_FAILURE(C::Teclear(QString::fromUtf8(c.Texto)));
    }
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta(QLatin1String(m.Consulta)), QString::fromUtf8(m.Guardado));

    if (form->EspecificacionRango->State() == TDataSetState::dsInsert)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
    ASSERT_EQ(form->EspecificacionRango->State(), TDataSetState::dsBrowse);
    ASSERT_NO_FATAL_FAILURE(
        C::TeclearCelda(rejilla, QLatin1String(m.Cambio.Campo), QString::fromUtf8(m.Cambio.Texto), 0));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta(QLatin1String(m.Consulta)), QString::fromUtf8(m.Cambiado));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(m.Consulta).section(u' ', -1)),
              "1");
    if (form->EspecificacionRango->State() == TDataSetState::dsInsert)
        C::Tecla(Qt::Key_Escape);
}

// From 01/02/2031 to 30/11/2031, 25 to 480 pieces at 8.75 less 3, 2 and
// 1.5 % (the operation: 6.4 with 15 and 2.25 minutes); the price typed
// again is 9.15.
INSTANTIATE_TEST_SUITE_P(
    Compras, TecleoRangoTest,
    ::testing::Values(
        TMaestroAcuerdos{"TfCCOMEPRA",
                         "fCCOMEPRA",
                         {"INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra) VALUES (7, 'A', 10)"},
                         {{"DesdeFecha", "01/02/2031"},
                          {"HastaFecha", "30/11/2031"},
                          {"DesdeCantidad", "25"},
                          {"HastaCantidad", "480"},
                          {"PrecioCompra", "8,75"},
                          {"DtoLinea1", "3"},
                          {"DtoLinea2", "2"},
                          {"DtoLinea3", "1,5"},
                          {"Observaciones", "Campaña de invierno"}},
                         "SELECT CodigoProveedor, CodigoArticulo, Linea, DesdeFecha, HastaFecha, DesdeCantidad, "
                         "HastaCantidad, PrecioCompra, DtoLinea1, DtoLinea2, DtoLinea3, Observaciones FROM PROVARTR",
                         "7|A|1|01/02/2031|30/11/2031|25|480|8,75|3|2|1,5|Campaña de invierno",
                         {"PrecioCompra", "9,15"},
                         "7|A|1|01/02/2031|30/11/2031|25|480|9,15|3|2|1,5|Campaña de invierno"},
        TMaestroAcuerdos{
            "TfPRODEOPA",
            "fPRODEOPA",
            {"INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, CodigoProceso, TipoOperacion) "
             "VALUES ('A', 'R1', 10, '7', 'Externa')",
             "INSERT INTO PROVOPE (CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion, Precio) "
             "VALUES (7, 'A', 'R1', 10, 7)"},
            {{"DesdeFecha", "01/02/2031"},
             {"HastaFecha", "30/11/2031"},
             {"DesdeCantidad", "25"},
             {"HastaCantidad", "480"},
             {"Precio", "6,4"},
             {"TiempoPreparacionPrev", "15"},
             {"TiempoEjecucionPrev", "2,25"}},
            "SELECT CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion, Linea, DesdeFecha, "
            "HastaFecha, DesdeCantidad, HastaCantidad, Precio, TiempoPreparacionPrev, "
            "TiempoEjecucionPrev FROM PROVOPER",
            "7|A|R1|10|1|01/02/2031|30/11/2031|25|480|6,4|15|2,25",
            {"Precio", "9,15"},
            "7|A|R1|10|1|01/02/2031|30/11/2031|25|480|9,15|15|2,25"}),
    [](const ::testing::TestParamInfo<TMaestroAcuerdos>& Info) { return std::string(Info.param.Clase); });

// ------------------------------------------------------------ the invoice's due dates

// An invoice of supplier 7 of 183.33 + 21 % in three due dates: the
// second's date and amount typed anew and stored; its amount typed again.
TEST_F(TecleoRejillasCompraTest, ADueDateOfAnInvoiceIsChangedByTyping)
{
    Sql("UPDATE PROVEEDR SET CuentaContable = '400007', Origen = 'Nacional', RgoFinanciacion = 0, "
        "DtoComercial = 0, DtoPPago = 0 WHERE Codigo = 7");
    Sql("INSERT INTO CUENTA (Codigo, Titulo) VALUES ('400007', 'Proveedor 7')");
    Sql("DELETE FROM FPAGO");
    Sql("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, AFavorLibrado, "
        "SituacionEfectoPago, DomiciliacionFactura) VALUES (1, 3, 30, 30, 'SI', 'NO', 'Iniciativa Propia', 'NO')");
    Paragene("ValidarEntidadSucursal = 'NO'");
    Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, CodigoMoneda, Cambio, CodigoFPago) "
        "VALUES (500, ?, 7, 1, 1, 1)",
        {F(2026, 6, 10)});
    int linea = 0;
    for (double importe : {100.0, 33.33, 50.0})
        Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Importe, "
            "PorcentajeIVA, PorcentajeRgo) VALUES (500, ?, 'A', 'Pieza', 2, ?, 21, 0)",
            {++linea, importe});
    Limpiar();
    Responder({QStringLiteral("F-1"), QStringLiteral("20/06/2026")});
    {
        TfCCOMFAC3 facturacion;
        ASSERT_EQ(facturacion.FacturacionAutomatica(500), "F-1") << Lista(Mostrados());
    }
    Limpiar();
    const QString antes =
        Consulta("SELECT NumeroOrden, FechaVencimiento, Importe FROM PAGO WHERE NumeroOrden <> 2 ORDER BY NumeroOrden");

    auto* form = C::AbrirComoMenu<TfCCOMHFAC>("TfCCOMHFAC", "fCCOMHFAC");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Table1->FieldByName(QStringLiteral("NumeroFactura"))->AsString(), "F-1");
    auto* pagina = form->findChild<QWidget*>(QStringLiteral("TabSheetVencimientos"));
    ASSERT_TRUE(pagina);
    ASSERT_NO_FATAL_FAILURE(ClicPagina(form->PageControl1, pagina));
    TZRBDBGrid* rejilla = form->DBGrid2;
    ASSERT_EQ(rejilla->model()->rowCount(), 3);

    // The second due date: its date typed over, Tab, its amount.
    ASSERT_NO_FATAL_FAILURE(
        C::TeclearCelda(rejilla, QStringLiteral("FechaVencimiento"), QStringLiteral("14/08/2026"), 1));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Importe"), QStringLiteral("71,17")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT FechaVencimiento, Importe, Situacion FROM PAGO WHERE NumeroOrden = 2"),
              "14/08/2026|71,17|Iniciativa Propia");
    EXPECT_EQ(Consulta("SELECT NumeroOrden, FechaVencimiento, Importe FROM PAGO WHERE NumeroOrden <> 2 ORDER BY "
                       "NumeroOrden"),
              antes);

    // Its amount typed again and stored; the date stays.
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Importe"), QStringLiteral("69,04"), 1));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT FechaVencimiento, Importe FROM PAGO WHERE NumeroOrden = 2"), "14/08/2026|69,04");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PAGO"), "3");
}

} // namespace tecleoRejillasCompra
