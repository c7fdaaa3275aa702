// The purchasing documents typed as the buyer types them, one window after
// another: the window opened as its menu entry opens it, a new document by
// F5, its header typed and accepted with the ✓ button, the lines' grid
// entered from the keyboard (which opens the first line of a document
// without lines), every column the buyer types typed in the order Tab takes
// it, the line accepted with ✓; then the saved line's price typed again and
// accepted. Nothing is written to a line in code: what each window stored is
// read back from the database.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/purchasing/ComprasFixture.h"

#include "common/masters/TfEntradaDocumento.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfCCOMPEDI.h"
#include "purchasing/TfCCOMRECE.h"
#include "purchasing/TfOPROOFER.h"

#include <QToolButton>

namespace tecleoDocumentosCompra {

using fw::dataset::TDataSetState;
using fwtest::TConductorVentana;

// A value typed into a grid column (none: the column is only passed over
// by Tab) and the text its column holds once stored, as the test's queries
// write it (none: not read back); for a header edit, the edit's name, the
// text and the header's column that keeps it.
struct TTecleado {
    const char* Campo;
    const char* Texto;
    const char* Guardado;
};

// A document window and what the buyer types in it.
struct TDocumentoCompra {
    const char* Clase;
    const char* Formulario;
    const char* Cabecera;
    const char* Lineas;
    const char* Clave;
    QList<TTecleado> CamposCabecera; // edits, in the order typed
    QList<TTecleado> Columnas; // the first one clicked, the others reached by Tab
    TTecleado Cambio; // the column typed again on the saved line
    const char* Resto; // columns the change leaves as they were
    const char* RestoGuardado;
};

void PrintTo(const TDocumentoCompra& D, std::ostream* os) { *os << D.Clase; }

class TecleoComprasTest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        TMDOfProveedor::CrearMDOfProveedor(inic.get());
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1400, 900));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarPedidosProveedor();
        RegistrarRecepciones();
        RegistrarOfertasProveedor();
        Paracom(QStringLiteral("TipoPortes = 'Pagados', SituacionPedido = 'Pendiente', TipoPedido = 'Normal'"));
        ProveedorCompras(7);
        ProveedorCompras(8);
        Sql(QStringLiteral("UPDATE PROVEEDR SET Origen = 'Nacional'"));
        // The supplier's payment terms and carrier.
        Sql(QStringLiteral("INSERT INTO FPAGO (Codigo, Descripcion, NumeroEfectos, DiasPrimero, DiasCadencia, "
                           "DiasNaturales, AFavorLibrado, SituacionEfectoPago, SituacionEfecto, VencimientosFactura) "
                           "VALUES (5, 'Transferencia a 30 días', 1, 30, 0, 'NO', 'SI', 'Pendiente', 'Pendiente', "
                           "'SI')"));
        Sql(QStringLiteral("INSERT INTO TRANSPRT (Codigo, Nombre) VALUES (4, 'Transportes del Miño')"));
        Articulo(QStringLiteral("A"));
        Articulo(QStringLiteral("B"));
    }
    void TearDown() override
    {
        CerrarArea({"TfCCOMPEDI", "TfCCOMRECE", "TfOPROOFER"});
        delete MDOfProveedor;
        ComprasTest::TearDown();
    }
    // The stored lines' columns, "a|b|…", one line after another.
    QString Linea(const TDocumentoCompra& D, const QStringList& Campos, const QString& Numero)
    {
        return Consulta(QStringLiteral("SELECT ") + Campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                            + QLatin1String(D.Lineas) + QStringLiteral(" WHERE ") + QLatin1String(D.Clave)
                            + QStringLiteral(" = ? ORDER BY Linea"),
                        {Numero});
    }
    // The window opened from the menu, a new document by F5 with the focus
    // in the header, its header typed and accepted with ✓, then the lines'
    // grid entered by Tab, in a new line; the document's number.
    void DocumentoNuevoEnLineas(const TDocumentoCompra& D, TfEntradaDocumento*& Form, QString& Numero);
    // In the new line: the article typed, Tab on to the quantity, typed.
    static void ArticuloYCantidad(TZRBDBGrid* Rejilla, const char* Articulo, const char* Cantidad)
    {
        using C = TConductorVentana;
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(Rejilla, QStringLiteral("CodigoArticulo")));
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(Rejilla, QStringLiteral("CodigoArticulo"), QLatin1String(Articulo)));
        for (int i = 0; i < 10 && C::CampoActual(Rejilla) != QLatin1String("Cantidad"); ++i)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(Rejilla, QStringLiteral("Cantidad"), QLatin1String(Cantidad)));
    }
};

void TecleoComprasTest::DocumentoNuevoEnLineas(const TDocumentoCompra& d, TfEntradaDocumento*& form, QString& numero)
{
    using C = TConductorVentana;
    form = C::AbrirComoMenu<TfEntradaDocumento>(d.Clase, d.Formulario);
    ASSERT_TRUE(form) << d.Clase;
    TZRBDBGrid* rejilla = form->Rejilla;
    ASSERT_TRUE(rejilla);

    // A new document: F5 with the focus in the header.
    auto* primera = form->findChild<QWidget*>(QLatin1String(d.CamposCabecera.first().Campo));
    ASSERT_TRUE(primera);
    QTest::mouseClick(primera, Qt::LeftButton);
    C::Procesar();
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    for (const TTecleado& t : d.CamposCabecera) {
        auto* edit = form->findChild<QWidget*>(QLatin1String(t.Campo));
        ASSERT_TRUE(edit) << t.Campo;
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(edit, QLatin1String(t.Texto)));
    }
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    ASSERT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(d.Cabecera)), "1") << Lista(Mostrados());
    numero =
        Consulta(QStringLiteral("SELECT ") + QLatin1String(d.Clave) + QStringLiteral(" FROM ") + QLatin1String(d.Cabecera));

    // Into the lines by keyboard. Entering the lines of a document without
    // any opens its first line; a window that led the focus there itself
    // (the order, once its supplier is typed) had its empty line dropped by
    // the ✓, and Insert opens it again.
    for (int i = 0; i < 60 && !rejilla->Dentro(); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_TRUE(rejilla->Dentro()) << "Tab never reached the lines";
    if (form->Table2->State() == TDataSetState::dsBrowse)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
}

class TecleoDocumentosCompraTest : public TecleoComprasTest, public ::testing::WithParamInterface<TDocumentoCompra> { };

TEST_P(TecleoDocumentosCompraTest, ANewDocumentAndItsFirstLineAreTypedAndTheLinesPriceChanged)
{
    const TDocumentoCompra& d = GetParam();
    using C = TConductorVentana;
    TfEntradaDocumento* form = nullptr;
    QString numero;
    ASSERT_NO_FATAL_FAILURE(DocumentoNuevoEnLineas(d, form, numero));
    TZRBDBGrid* rejilla = form->Rejilla;
    const TTecleado& primeraColumna = d.Columnas.first();
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QLatin1String(primeraColumna.Campo)));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QLatin1String(primeraColumna.Campo),
                                           QLatin1String(primeraColumna.Texto)));
    for (qsizetype i = 1; i < d.Columnas.size(); ++i) {
        const TTecleado& t = d.Columnas[i];
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        // A column the buyer passes over is only Tabbed through.
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QLatin1String(t.Campo), QLatin1String(t.Texto)))
            << Lista(Mostrados());
    }
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    QStringList campos, guardados;
    for (const TTecleado& t : d.Columnas)
        if (t.Guardado) {
            campos << QLatin1String(t.Campo);
            guardados << QLatin1String(t.Guardado);
        }
    EXPECT_EQ(Linea(d, campos, numero), guardados.join(u'|'));
    // Shown in the decimals of the document's currency.
    for (const auto& [campo, mostrado] : {std::pair{"Precio", "12,50"}, std::pair{"Importe", "78,96"}})
        EXPECT_EQ(rejilla->model()->index(0, C::Columna(rejilla, QLatin1String(campo))).data(Qt::DisplayRole).toString(),
                  QLatin1String(mostrado))
            << campo;
    for (const TTecleado& t : d.CamposCabecera)
        EXPECT_EQ(Consulta(QStringLiteral("SELECT ") + QLatin1String(t.Guardado) + QStringLiteral(" FROM ")
                           + QLatin1String(d.Cabecera)),
                  QLatin1String(t.Texto));

    // A quantity larger than its column keeps exactly (25 digits; 20, which
    // the column holds but the real it travels as does not) typed over the
    // saved line's is refused with its word, and the line keeps its own.
    for (const char* grande : {"1234567890123456789012345", "12345678901234567890"}) {
        SCOPED_TRACE(grande);
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Cantidad"), QLatin1String(grande), 0));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_TRUE(Mostrados().contains(QStringLiteral("I:¡El valor introducido en Cantidad es demasiado grande (el "
                                                        "máximo es de 15 dígitos enteros)!")))
            << Lista(Mostrados());
        // 7 x 12.5 less 4 % and 6 % is 78.96.
        EXPECT_EQ(Linea(d, {QStringLiteral("Cantidad"), QStringLiteral("Importe")}, numero), "7|78,96");
        C::Tecla(Qt::Key_Escape);
    }
    Limpiar();

    // The saved line's price typed again and accepted: kept, the rest too.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QLatin1String(d.Cambio.Campo), 0));
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QLatin1String(d.Cambio.Campo), QLatin1String(d.Cambio.Texto)));
    // Return closes the cell's editor: the line is being edited, in the
    // same column, and nothing is stored yet.
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Return));
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsEdit);
    EXPECT_EQ(C::CampoActual(rejilla).toLower(), QString::fromLatin1(d.Cambio.Campo).toLower());
    EXPECT_NE(Linea(d, {QLatin1String(d.Cambio.Campo)}, numero), QLatin1String(d.Cambio.Guardado));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Linea(d, {QLatin1String(d.Cambio.Campo)}, numero), QLatin1String(d.Cambio.Guardado));
    EXPECT_EQ(Linea(d, QString::fromLatin1(d.Resto).split(u','), numero), QLatin1String(d.RestoGuardado));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(d.Lineas)), "1");

    // A second line half typed, its quantity still in the cell's editor,
    // then F5: the line is stored as typed before the new document starts.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QLatin1String(primeraColumna.Campo), 0));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << Lista(Mostrados());
    ASSERT_NO_FATAL_FAILURE(ArticuloYCantidad(rejilla, "A", "3"));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Linea(d, {QStringLiteral("CodigoArticulo"), QStringLiteral("Cantidad")}, numero), "B|7\r\nA|3");
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    C::Tecla(Qt::Key_Escape);
}

// A line typed while another buyer stores a line of the same document
// under the number this one took: the database refuses it. The refusal is
// told in the program's words and the line stays on screen as typed, in
// its insert, with nothing of it stored (no stock movement either); once
// the other line is gone, ✓ stores the typed line, once.
TEST_P(TecleoDocumentosCompraTest, ALineTheDatabaseRefusesStaysAsTypedAndIsStoredOnceAccepted)
{
    const TDocumentoCompra& d = GetParam();
    using C = TConductorVentana;
    TfEntradaDocumento* form = nullptr;
    QString numero;
    ASSERT_NO_FATAL_FAILURE(DocumentoNuevoEnLineas(d, form, numero));
    TZRBDBGrid* rejilla = form->Rejilla;
    ASSERT_NO_FATAL_FAILURE(ArticuloYCantidad(rejilla, "A", "3"));
    const QString linea = form->Table2->FieldByName(QStringLiteral("Linea"))->AsString();
    ASSERT_FALSE(linea.isEmpty());
    const QString otra = QStringLiteral("INSERT INTO ") + QLatin1String(d.Lineas) + QStringLiteral(" (")
                         + QLatin1String(d.Clave) + QStringLiteral(", Linea, CodigoArticulo, Cantidad) VALUES (?, ?, 'B', 61)");
    Sql(otra, {numero, linea});

    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_NE(Lista(Mostrados()).find("¡Ya existe el registro!"), std::string::npos) << Lista(Mostrados());
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString(), "A");
    EXPECT_EQ(form->Table2->FieldByName(QStringLiteral("Cantidad"))->AsString(), "3");
    const int fila = rejilla->FilaActual();
    EXPECT_EQ(rejilla->model()->index(fila, C::Columna(rejilla, QStringLiteral("CodigoArticulo"))).data().toString(),
              "A");
    EXPECT_EQ(Linea(d, {QStringLiteral("CodigoArticulo"), QStringLiteral("Cantidad")}, numero), "B|61");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "0");
    EXPECT_FALSE(inic->TransaccionIniciada() || inic->TransaccionConErrores());

    // The other buyer takes the line back; ✓ again stores what was typed.
    Sql(QStringLiteral("DELETE FROM ") + QLatin1String(d.Lineas) + QStringLiteral(" WHERE Cantidad = 61"));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Linea(d, {QStringLiteral("CodigoArticulo"), QStringLiteral("Cantidad")}, numero), "A|3");
    const bool recepcion = QLatin1String(d.Lineas) == QLatin1String("LENTRADA");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), recepcion ? "1" : "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE Cantidad = 3"), recepcion ? "1" : "0");
    C::Tecla(Qt::Key_Escape);
}

// Supplier 8, article B; a description typed over the article's, a quantity
// of 7 at 12.5 less 4 % and 6 %, a delivery date where the window has one;
// the price typed again is 14.25 (7 x 14.25 less 4 % and 6 % is 90.01).
INSTANTIATE_TEST_SUITE_P(
    Compras, TecleoDocumentosCompraTest,
    ::testing::Values(
        TDocumentoCompra{"TfOPROOFER", "fOPROOFER", "OFERTAP", "LOFERTAP", "NumeroOferta",
                         {{"EditCodigoProveedor", "8", "CodigoProveedor"},
                          {"EditNuestraReferencia", "REF-73", "NuestraReferencia"}},
                         {{"CodigoArticulo", "B", "B"},
                          {"Descripcion", "Pieza B ofertada", "Pieza B ofertada"},
                          {"DescripcionAmpliada", nullptr, nullptr},
                          {"Cantidad", "7", "7"},
                          {"FechaEntrega", "29/06/2031", "29/06/2031"},
                          {"Precio", "12,5", "12,5"},
                          {"Dto1", "4", "4"},
                          {"Dto2", "6", "6"}},
                         {"Precio", "14,25", "14,25"},
                         "Descripcion,Cantidad,Dto1,Dto2,Importe",
                         "Pieza B ofertada|7|4|6|90,01"},
        TDocumentoCompra{"TfCCOMPEDI", "fCCOMPEDI", "PEDIDOC", "LPEDIDOC", "NumeroPedido",
                         {{"EditNuestroPedido", "NP-81", "NuestroPedido"},
                          {"EditCodigoProveedor", "8", "CodigoProveedor"}},
                         {{"CodigoArticulo", "B", "B"},
                          {"Descripcion", "Pieza B pedida", "Pieza B pedida"},
                          {"DescripcionAmpliada", nullptr, nullptr},
                          {"Cantidad", "7", "7"},
                          {"PendienteRecibirLinea", nullptr, nullptr},
                          {"FechaEntrega", "15/01/2031", "15/01/2031"},
                          {"Precio", "12,5", "12,5"},
                          {"Dto1", "4", "4"},
                          {"Dto2", "6", "6"}},
                         {"Precio", "14,25", "14,25"},
                         "Descripcion,Cantidad,Dto1,Dto2,Importe",
                         "Pieza B pedida|7|4|6|90,01"},
        TDocumentoCompra{"TfCCOMRECE", "fCCOMRECE", "ENTRADA", "LENTRADA", "NumeroRegistro",
                         {{"EditNumeroAlbaran", "ALB-72", "NumeroAlbaran"},
                          {"EditCodigoProveedor", "8", "CodigoProveedor"}},
                         {{"CodigoArticulo", "B", "B"},
                          {"Cantidad", "7", "7"},
                          {"Precio", "12,5", "12,5"},
                          {"Dto1", "4", "4"},
                          {"Dto2", "6", "6"}},
                         {"Precio", "14,25", "14,25"},
                         "Cantidad,Dto1,Dto2,Importe",
                         "7|4|6|90,01"}),
    [](const ::testing::TestParamInfo<TDocumentoCompra>& Info) { return std::string(Info.param.Clase); });

// An order line typed whole and written by Tab past its last column, as
// the hurried buyer writes it: the description typed over the article's
// stays, as with ✓ or the down arrow. The fresh line that Tab opens, only
// passed through by Tab twice and ✓, is no line: nothing more is stored.
TEST_F(TecleoComprasTest, AnOrderLineWrittenByTabKeepsItsDescriptionAndAnUntouchedLineIsNotStored)
{
    using C = TConductorVentana;
    const TDocumentoCompra pedido{"TfCCOMPEDI", "fCCOMPEDI", "PEDIDOC", "LPEDIDOC", "NumeroPedido",
                                  {{"EditNuestroPedido", "NP-90", "NuestroPedido"},
                                   {"EditCodigoProveedor", "8", "CodigoProveedor"}},
                                  {}, {}, nullptr, nullptr};
    TfEntradaDocumento* form = nullptr;
    QString numero;
    ASSERT_NO_FATAL_FAILURE(DocumentoNuevoEnLineas(pedido, form, numero));
    TZRBDBGrid* rejilla = form->Rejilla;
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("CodigoArticulo")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("B")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Descripcion"), QStringLiteral("Pieza B")));
    for (int i = 0; i < 10 && C::CampoActual(rejilla) != QLatin1String("Cantidad"); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Cantidad"), QStringLiteral("7")));
    for (int i = 0; i < 10 && C::CampoActual(rejilla) != QLatin1String("Precio"); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Precio"), QStringLiteral("12,5")));
    // On to the last column and past it: the line is written.
    Limpiar();
    for (int i = 0; i < 30 && Consulta("SELECT COUNT(*) FROM LPEDIDOC") == "0"; ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Linea(pedido, {QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"), QStringLiteral("Cantidad"),
                             QStringLiteral("Precio"), QStringLiteral("Importe")},
                    numero),
              "B|Pieza B|7|12,5|87,5");
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC"), "1");
    C::Tecla(Qt::Key_Escape);
}

// An order left open on screen while its line is received elsewhere:
// "Refrescar todas las tablas" shows the quantity still to receive as a
// window opened afresh shows it. Its price and amount show the decimals of
// the order's currency, as the sales documents show theirs.
TEST_F(TecleoComprasTest, ARefreshedOrderShowsWhatIsStillPendingAndItsAmountsInTheCurrencysDecimals)
{
    using C = TConductorVentana;
    Pedido(40, 8);
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Precio, Importe, Estado) VALUES "
        "(40, 1, 'B', 500, 12.5, 6250, 'Pendiente')");
    auto* form = C::AbrirComoMenu<TfCCOMPEDI>("TfCCOMPEDI", "fCCOMPEDI");
    ASSERT_TRUE(form);
    form->Table1->Refresh();
    ASSERT_TRUE(form->Table1->FindKey({40}));
    const auto texto = [&](const char* Campo) {
        const int columna = C::Columna(form->Rejilla, QLatin1String(Campo));
        return form->Rejilla->model()->index(0, columna).data(Qt::DisplayRole).toString();
    };
    EXPECT_TRUE(texto("PendienteRecibirLinea").startsWith(QLatin1String("500"))) << texto("PendienteRecibirLinea").toStdString();
    EXPECT_EQ(texto("Precio"), "12,50");
    EXPECT_EQ(texto("Importe"), "6.250,00");
    // 300 received at another station.
    LineaEntrada(9, 1, 40, 1, 300);
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbRefrescar));
    EXPECT_TRUE(texto("PendienteRecibirLinea").startsWith(QLatin1String("200"))) << texto("PendienteRecibirLinea").toStdString();
    EXPECT_EQ(texto("Importe"), "6.250,00");
}

} // namespace tecleoDocumentosCompra
