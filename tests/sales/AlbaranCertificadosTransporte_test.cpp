// The note window's quality certificates (the documents behind each batch
// delivered, handed to the certificate listing it opens by name) and the
// transport data of an invoiced note (its name=value dialog, the numbers
// checked, the shipment guard), through the window's own handlers.
#include "tests/sales/AlbaranesOtrosDocumentosFixture.h"

#include "data/EditorRegistroINI.h"
#include "data/ValoresInicialesProgramas.h"
#include "quality/TfCALILCER.h"
#include "sales/TfFACTEENV.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>

namespace albaranCertificadosTransporteTest {

// Every test here runs on delivery note 10, which SetUp stores with the movements, work order
// components, receipts and carriers behind it. A test opens the note with AbrirNota, triggers a
// handler of the window, and then reads either the window that opens, found by Ventana, or the
// stored rows. Questions are answered from a queue filled before the click, and the transport
// dialog is replaced by a hook. The hook and the initial values of the listing live outside the
// fixture, so TearDown clears them.
class AlbaranCertificadosTransporteTest : public AlbaranesOtrosDocumentosTest {
protected:
    void SetUp() override
    {
        AlbaranesOtrosDocumentosTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // again here before anything is written.
        if (IsSkipped())
            return;
        Nota(10);
        LineaNota(10, 1, "A", "LA");
        LineaNota(10, 2, "A", "LA");
        LineaNota(10, 3, "B", "");
        // Batch LA of A made by work order 700 from the purchased batch LC
        // of C (receipt 41, line 1); batch LB of A bought on receipt 50.
        Movimiento(1, "A", "LA", "EOF", 700, 0);
        Movimiento(2, "C", "LC", "SOF", 700, 0);
        // Batch LB is on no line of note 10. It is there for tracing a purchased batch and for the
        // mode that takes in every batch of article A.
        Movimiento(3, "A", "LB", "EC", 50, 2);
        Sql("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, Tipo) VALUES "
            "(700, 10, 'A', 'C', 'Pieza')");
        // Component D has no movement and no receipt, so no expected document list contains
        // anything for it.
        Sql("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, Tipo) VALUES "
            "(700, 20, 'A', 'D', 'Desperdicio')");
        Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, NumeroLote) VALUES (41, 1, 'C', 'LC')");
        // Receipt 42 brings batch LX of the same part C. Order 700 consumed LC, so 42/1 must stay
        // out of every result.
        Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, NumeroLote) VALUES (42, 1, 'C', 'LX')");
        Sql("INSERT INTO TRANSPRT (Codigo, Nombre) VALUES (1, 'Ruta Norte')");
        // By name the carriers sort in the reverse order of their codes, so the list offered in
        // the dialog shows which of the two orders it follows.
        Sql("INSERT INTO TRANSPRT (Codigo, Nombre) VALUES (2, 'Aérea Sur')");
        // These are the starting values the later checks count on: the labels window shows the 3
        // packages, and the transport dialog offers carrier 1.
        Sql("UPDATE ALBARAN SET CodigoTransporte = 1, PesoNeto = 10, PesoBruto = 12, NumeroBultos = 3 "
            "WHERE NumeroAlbaran = 10");
    }
    void TearDown() override
    {
        CerrarArea({"TfCALILCER"});
        // The hook captures locals of the test by reference, so it must not outlive the test.
        PuertaPantallasPrueba().OnPresentarRegistroINI = {};
        ValoresInicialesPrograma(QStringLiteral("TfCALILCER")).clear();
        AlbaranesOtrosDocumentosTest::TearDown();
    }
    void LineaNota(int Nota, int Linea, const char* Articulo, const char* Lote)
    {
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, NumeroLote, "
            "CodigoCliente) VALUES (?, ?, ?, 'Pieza', 1, ?, 7)",
            {Nota, Linea, QLatin1String(Articulo), QLatin1String(Lote)});
    }
    void Movimiento(int Numero, const char* Articulo, const char* Lote, const char* Tipo, int Documento, int Linea)
    {
        Sql("INSERT INTO MOVIMTO (Numero, CodigoArticulo, Fecha, TipoMovimiento, Cantidad, NumeroDocumento, "
            "LineaDocumento, NumeroLote, CodigoAlmacen) VALUES (?, ?, ?, ?, 1, ?, ?, ?, 'A1')",
            {Numero, QLatin1String(Articulo), F(2026, 5, 1), QLatin1String(Tipo), Documento, Linea,
             QLatin1String(Lote)});
    }
    // The table is emptied first, so the row with the given mode is the only one whatever the
    // previous case left.
    void ModoBusqueda(const QString& Modo)
    {
        Sql("DELETE FROM PARACALI");
        Sql("INSERT INTO PARACALI (IdRegistro, ModoBusquedaCertificados) VALUES (1, ?)", {Modo});
    }
    // Searches by object name, which lacks the leading T of the class name, and returns the first
    // match or null. A window left open from an earlier case could therefore be found in place of
    // the new one.
    QWidget* Ventana(const char* Nombre) const
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(Nombre))
                return sub->widget();
        return nullptr;
    }
    // Returns null when the window did not open, so each test asserts the pointer before using it.
    TfFACTALBA* AbrirNota()
    {
        TfFACTALBA* form = AbrirAlbaranes();
        if (form)
            form->Table1->Locate(QStringLiteral("NumeroAlbaran"), 10);
        return form;
    }
};

TEST_F(AlbaranCertificadosTransporteTest, ABatchIsTracedToItsWorkOrderAndReceipts)
{
    auto* form = AbrirNota();
    ASSERT_TRUE(form);
    const struct {
        const char* Caso;
        const char* Modo;
        const char* Articulo;
        const char* Lote;
        const char* Especificacion; // the customer's EmitirCertificadoCalidad; null: no agreement
        QString Documentos;
    } casos[] = {
        // The order's operations 0 to 9999 and the receipt of the part's
        // batch it consumed (not the other batch of the part).
        {"orden de trabajo", "", "A", "LA", nullptr, "41/1\r\nOF:700/0,OF:700/9999"},
        {"compra", "", "A", "LB", nullptr, "50\r\n50/2"},
        // Every batch of the article under the last inspection.
        {"última inspección", "Ultima Inspeccion", "A", "LA", nullptr, "41/1\r\n50\r\n50/2\r\nOF:700/0,OF:700/9999"},
        {"acuerdo SI", "", "A", "LA", "SI", "41/1\r\nOF:700/0,OF:700/9999"},
        {"acuerdo NO", "", "A", "LA", "NO", ""},
        {"sin lote", "", "A", "", nullptr, ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        ModoBusqueda(QLatin1String(caso.Modo));
        // Agreements are removed before each case, so a null Especificacion really runs without
        // one. The expected lists show that having no agreement gives the same documents as SI,
        // while NO gives none.
        Sql("DELETE FROM CLIEARTI");
        if (caso.Especificacion)
            Sql("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, EmitirCertificadoCalidad) VALUES (7, 'A', ?)",
                {QLatin1String(caso.Especificacion)});
        EXPECT_EQ(form->LotesCertificadoCalidad(QLatin1String(caso.Articulo), QLatin1String(caso.Lote)),
                  caso.Documentos);
    }
}

TEST_F(AlbaranCertificadosTransporteTest, TheButtonOpensTheCertificateListingOnTheNoteOrTheLine)
{
    ModoBusqueda(QString());
    const struct {
        const char* Caso;
        const char* Respuesta;
        const char* Especificacion;
        QString Documentos, Lotes, Lineas;
    } casos[] = {
        // The whole note: both lines of A/LA traced once, every line named.
        {"todo el albarán", "SI", nullptr, "41/1\nOF:700/0,OF:700/9999", "Todos", "10/1,10/2,10/3,"},
        // The current line (the first) alone.
        {"línea actual", "NO", nullptr, "41/1\nOF:700/0,OF:700/9999", "Todos", "10/1"},
        // Nothing traced: every document of the note's own batches.
        {"sin certificados", "SI", "NO", "Todos", "LA", "10/1,10/2,"},
    };
    auto* form = AbrirNota();
    ASSERT_TRUE(form);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        Sql("DELETE FROM CLIEARTI");
        if (caso.Especificacion)
            Sql("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, EmitirCertificadoCalidad) VALUES (7, 'A', ?)",
                {QLatin1String(caso.Especificacion)});
        form->Table2->First();
        Limpiar();
        Responder({QLatin1String(caso.Respuesta)});
        form->pbImprimir5_CertificadosCalidad->click();
        Procesar();
        // Using value(0) yields an empty string when nothing was shown, so a missing question
        // fails the comparison instead of reading past the list.
        EXPECT_EQ(Mostrados().value(0), "C:¿Desea emitir todos los Certificados de Calidad del albarán actual?");
        auto* listado = qobject_cast<TfCALILCER*>(Ventana("fCALILCER"));
        ASSERT_TRUE(listado) << Lista(Mostrados());
        // QPlainTextEdit returns its line breaks as a single \n, which is why these expected texts
        // have no \r, unlike those compared directly with LotesCertificadoCalidad.
        EXPECT_EQ(listado->NumerosDocumento->toPlainText(), caso.Documentos);
        EXPECT_EQ(listado->NumerosLote->toPlainText(), caso.Lotes);
        EXPECT_EQ(listado->LineasAlbaran, caso.Lineas);
        // The values handed over must be gone once the listing has opened, or a later opening
        // would start with those of this note.
        EXPECT_TRUE(ValoresInicialesPrograma(QStringLiteral("TfCALILCER")).isEmpty());
        // Closed in each round so that Ventana finds the listing of the next case and not this
        // one.
        listado->Cerrar();
        Procesar();
    }
}

TEST_F(AlbaranCertificadosTransporteTest, TheLabelsButtonOpensTheLabelsWindowOnTheNote)
{
    auto* form = AbrirNota();
    ASSERT_TRUE(form);
    form->pbImprimir4_EtiquetasEnvio->click();
    Procesar();
    auto* etiquetas = qobject_cast<TfFACTEENV*>(Ventana("fFACTEENV"));
    ASSERT_TRUE(etiquetas) << Lista(Mostrados());
    EXPECT_EQ(etiquetas->EditNumeroAlbaran->text(), "10");
    EXPECT_EQ(etiquetas->EditNumeroBultos->text(), "3");
    EXPECT_TRUE(ValoresInicialesPrograma(QStringLiteral("TfFACTEENV")).isEmpty());
    CerrarArea({"TfFACTEENV"});
}

TEST_F(AlbaranCertificadosTransporteTest, TransportDataOfAnInvoicedNoteGoThroughTheirDialog)
{
    auto* form = AbrirNota();
    ASSERT_TRUE(form);
    // Not invoiced: the entry is off; a line invoiced, final or provisional:
    // on.
    for (const char* campo : {"", "NumeroFactura", "NumeroFacturaProvisional"}) {
        SCOPED_TRACE(campo);
        Sql("UPDATE LALBARAN SET NumeroFactura = 0, NumeroFacturaProvisional = 0 WHERE NumeroAlbaran = 10");
        if (*campo)
            Sql(QStringLiteral("UPDATE LALBARAN SET %1 = 5 WHERE NumeroAlbaran = 10 AND Linea = 1")
                    .arg(QLatin1String(campo)));
        form->MenuTransportePopup(form->MenuTransporte);
        EXPECT_EQ(form->ModificarDatosdeTransporte->isEnabled(), *campo != 0);
    }
    // Reads the stored row, not the controls of the form, as text joined by bars in the column
    // order of the query. Resultado is written in that same order.
    const auto transporte = [&] {
        return Consulta("SELECT CodigoTransporte, CodigoReexpedidor, Incoterms, PesoNeto, PesoBruto, NumeroBultos, "
                        "Volumen, TipoEmbalaje FROM ALBARAN WHERE NumeroAlbaran = 10");
    };
    const QString antes = transporte();
    const struct {
        const char* Caso;
        const char* Respuesta;
        bool Acepta;
        QStringList Valores; // Name=Value typed in the dialog
        const char* IdEnvio;
        const char* Resultado; // the note afterwards; null: as before
        const char* Mensaje; // after the question; null: none
    } casos[] = {
        {"no confirmado", "NO", true, {"PesoNeto=99"}, "", nullptr, nullptr},
        {"cancelado", "SI", false, {"PesoNeto=99"}, "", nullptr, nullptr},
        {"aceptado",
         "SI",
         true,
         {"TransportistaReexpedidor=Aérea Sur|2", "Incoterms=EXW (Ex works)", "PesoNeto=10,5", "Volumen=2",
          "TipoEmbalaje=Palé"},
         "",
         "1|2|EXW (Ex works)|10,5|12|3|2|Palé",
         nullptr},
        {"transportista vacío", "SI", true, {"Transportista="}, "", "0|2|EXW (Ex works)|10,5|12|3|2|Palé", nullptr},
        {"peso erróneo",
         "SI",
         true,
         {"PesoBruto=doce"},
         "",
         nullptr,
         "A:¡El valor de PesoBruto es incorrecto! Repita por favor."},
        // With a carrier shipment the packages stay; the net weight may change.
        {"envío: bultos",
         "SI",
         true,
         {"NumeroBultos=4"},
         "ENV-1",
         nullptr,
         "A:¡ No se pueden modificar los bultos. Este albarán tiene asociado una etiqueta de expedición, tiene que "
         "eliminarla para poder continuar !"},
        {"envío: peso neto", "SI", true, {"PesoNeto=11"}, "ENV-1", "0|2|EXW (Ex works)|11|12|3|2|Palé", nullptr},
    };
    // The cases build on one another: the expected row carries over until a case gives a new
    // Resultado. The net weight goes from 10 to 10,5 in the accepted case, stays there through the
    // refused ones and ends at 11, so moving or removing a case changes what the later ones must
    // find.
    QString esperado = antes;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        Sql("UPDATE ALBARAN SET IdEnvio = ? WHERE NumeroAlbaran = 10", {QLatin1String(caso.IdEnvio)});
        // The shipment was written directly to the database, so the form has to reread the note
        // before its guard can see it.
        form->Table1->Refresh();
        QStringList ofrecidas;
        // Takes the place of the dialog while the handler runs: it fills in the rows, and its
        // return value stands for accepting or cancelling. It is set anew in each round because it
        // refers to that round's case and list.
        PuertaPantallasPrueba().OnPresentarRegistroINI = [&](TDialogoRegistroINI& D) {
            for (TFilaRegistroINI& f : D.Filas) {
                // Recorded before the row is overwritten, so the list keeps what the window
                // offered and not what the case typed.
                ofrecidas << f.Nombre + u'=' + f.Valor;
                for (const QString& v : caso.Valores)
                    if (v.section(u'=', 0, 0) == f.Nombre)
                        f.Valor = v.section(u'=', 1);
            }
            EXPECT_EQ(D.Titulo, "Datos transporte");
            EXPECT_EQ(D.Filas.value(0).Elementos, (QStringList{"Aérea Sur|2", "Ruta Norte|1"}));
            return caso.Acepta;
        };
        Limpiar();
        Responder({QLatin1String(caso.Respuesta)});
        form->ModificarDatosdeTransporte->trigger();
        Procesar();
        QStringList mostrados = Mostrados();
        // takeFirst needs a non-empty list. Once the question is taken off, the remainder must be
        // exactly the expected message, or nothing.
        ASSERT_FALSE(mostrados.isEmpty());
        EXPECT_EQ(mostrados.takeFirst(),
                  "C:¿Está vd. seguro de modificar los datos de Transporte de un albarán facturado?");
        EXPECT_EQ(mostrados, caso.Mensaje ? QStringList{QString::fromUtf8(caso.Mensaje)} : QStringList())
            << Lista(mostrados);
        if (caso.Resultado)
            esperado = QString::fromUtf8(caso.Resultado);
        EXPECT_EQ(transporte(), esperado);
        if (QLatin1String(caso.Caso) == QLatin1String("aceptado"))
            EXPECT_EQ(ofrecidas.mid(0, 2), (QStringList{"Transportista=Ruta Norte|1", "Reexpedidor="}));
        // Whether accepted, cancelled or refused, the operation must not leave the note header in
        // edit mode.
        EXPECT_FALSE(form->EditandoCabecera());
    }
}

} // namespace albaranCertificadosTransporteTest
