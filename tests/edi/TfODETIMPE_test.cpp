// The EDI message import form as the user works it: the file opened and its
// configuration proposed, the summary, the customer checked before the
// import, the recorded lines in the grid, and the buttons that follow the
// steps.
#include "data/CompletarEstructura.h"
#include "tests/fixtures/RutasFuente.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "edi/import/TfODETIMPE.h"
#include "edi/orders/TfODETLDCP.h"
#include "edi/orders/TfODETLDEL.h"
#include "tests/sales/PlantillasDemoFacturas.h"
#include "production/GestorPedidos.h"
#include "sales/RegistroVentas.h"
#include "sales/TMDPedidos.h"
#include "warehouse/EstadoPedidos.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "tests/edi/FormulariosEDIFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The form is driven by clicks on its buttons, with the file dialog replaced by a function that
// hands over the path held in elegido. SetUp gives customer 7 and five configurations, and reads
// one EDI text with two messages; the tests write that text under different file names and follow
// it through opening, translating and importing. The class derived from this one adds what is
// needed to turn the imported lines into orders.
class TfODETIMPETest : public FormulariosEDITest {
protected:
    void SetUp() override
    {
        FormulariosEDITest::SetUp();
        // Both are asked because a skip or a failed assertion in the base SetUp returns only from
        // there, and the inserts below need what it builds.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The customer's code B12345678 appears again in the file name used by the first test, and
        // the text in the last argument names DELFOR7 as the configuration for this customer's
        // orders.
        ClienteEDI(7, QStringLiteral("PROV1"), QStringLiteral("B12345678"),
                   QStringLiteral("CodigoConfigEDIPedidosAbiertos=DELFOR7\r\n"));
        const QByteArray cfg = Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/delfor_dos_mensajes.cfg")));
        // Three configurations share this same text, so a test can tell them apart only by the
        // code chosen, not by the translation.
        Configuracion(QStringLiteral("DELFOR7"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"),
                      QString::fromUtf8(cfg));
        // By Clave2 (type, format, code) DELFOR comes before DELINS.
        Configuracion(QStringLiteral("A_DELINS"), QStringLiteral("DELINS"), QStringLiteral("EDIFACT"),
                      QString::fromUtf8(cfg));
        Configuracion(QStringLiteral("B_DELFOR"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"),
                      QString::fromUtf8(cfg));
        // Neither this one nor the VDA one may be offered for an incoming EDIFACT file; they are
        // here to show that the look-up leaves them out.
        Configuracion(QStringLiteral("SALIDA"), QStringLiteral("DESADV"), QStringLiteral("EDIFACT"), QString());
        Configuracion(QStringLiteral("VDA"), QStringLiteral("VDA 4905"), QStringLiteral("VDA"), QString());
        mensaje = Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/delfor_dos_mensajes.edi")));
        // Stands for the user in the file dialog: it keeps the title for the test to check,
        // returns the path through the reference, and answers false for an empty path, as a
        // cancelled dialog would.
        PuertaPantallasPrueba().OnDialogoAbrirArchivo = [this](QWidget*, const QString& T, const QString&,
                                                               QString& A) {
            titulo = T;
            A = elegido;
            return !elegido.isEmpty();
        };
    }
    TfODETIMPE* AbrirImportacion() { return Abrir<TfODETIMPE>("TfODETIMPE", "fODETIMPE"); }
    void Elegir(TfODETIMPE* Form, const QString& Archivo)
    {
        // Set before the click, because the dialog function reads it while the click is being
        // handled.
        elegido = Archivo;
        Form->pbExaminar_CarpetaMensajesRecibidos->click();
        Procesar();
    }
    // Gives number, customer's article code and quantity of each row, as in "M100|A-100|5". A
    // table not yet open gives an empty list instead of an error, and the table's cursor is left
    // at the end.
    static QStringList LineasRejilla(TfODETIMPE* Form)
    {
        QStringList r;
        auto* t = Form->ClientDataSet1;
        if (!t->Active())
            return r;
        t->First();
        while (!t->Eof()) {
            r << t->FieldByName(QStringLiteral("NumeroMensaje"))->AsString() + u'|'
                     + t->FieldByName(QStringLiteral("CodigoAlternativo"))->AsString() + u'|'
                     + t->FieldByName(QStringLiteral("Cantidad"))->AsString();
            t->Next();
        }
        return r;
    }

    QByteArray mensaje;
    QString elegido, titulo;
};

// The steps go in the user's order since each one enables the next: an opened file allows
// translating, a translation allows importing, and an import allows generating and printing.
TEST_F(TfODETIMPETest, AFileIsOpenedTranslatedAndImportedToTheCustomerOfTheEdit)
{
    auto* form = AbrirImportacion();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Importación de Mensajes EDI de Pedidos de Cliente");
    EXPECT_EQ(form->EditNombreArchivo->text(), Ruta("recibidos"));
    // Before any file is opened none of the later steps may be available.
    for (QPushButton* b : {form->pbAplicar3_Traducir, form->pbImportar, form->pbGenerar_Pedidos, form->pbImprimir,
                           form->pbImprimir2_Comparativo})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // The customer of the file's tax id has a configuration for orders:
    // it is proposed and the look-up is not filtered.
    const QString archivo = Archivo(QStringLiteral("DELFOR_X_B12345678.edi"), mensaje);
    Elegir(form, archivo);
    EXPECT_EQ(titulo, "Seleccione el Archivo EDI de Pedido de Cliente");
    EXPECT_EQ(form->NormaMensaje, "EDIFACT");
    EXPECT_EQ(form->CodigoConfiguracion(), "DELFOR7");
    // With the customer's own configuration found there is no need to narrow the look-up to the
    // file's format.
    EXPECT_FALSE(form->ConfiguracionesFiltradas());
    EXPECT_TRUE(form->pbAplicar3_Traducir->isEnabled());

    form->pbAplicar3_Traducir->click();
    Procesar();
    // One line per message in both edits, in the same order, so M100 goes with 01/03/2024 and M101
    // with 02/03/2024.
    EXPECT_EQ(form->EditNumerosMensaje->toPlainText(), "M100\nM101");
    EXPECT_EQ(form->EditFechasMensaje->toPlainText(), "01/03/2024\n02/03/2024");
    EXPECT_EQ(form->EditFormatoMensaje->text(), "DELFOR");
    EXPECT_EQ(form->EditSuProveedorMensaje->text(), "PROV1");
    EXPECT_EQ(form->EditCodigoCliente->text(), "7");
    EXPECT_EQ(form->EditNombreCliente->text(), "Cliente 7");
    EXPECT_TRUE(form->pbImportar->isEnabled());

    // A customer edit that is no customer stops the import.
    form->EditCodigoCliente->setText(QStringLiteral("7x"));
    // "7x" starts with a valid code, so a reading that took only the leading digits would find
    // customer 7 and import to it.
    Limpiar();
    form->pbImportar->click();
    Procesar();
    // The whole list is compared: this message and no other.
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No existe el cliente !"}) << Todos().toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DELINS").toInt(), 0);
    EXPECT_FALSE(form->pbGenerar_Pedidos->isEnabled());

    // Mending the edit is enough to import; the file is not translated again.
    form->EditCodigoCliente->setText(QStringLiteral("7"));
    Limpiar();
    form->pbImportar->click();
    Procesar();
    // Here the numbers are joined by carriage return and line feed, unlike the plain line feed
    // that toPlainText gives above.
    EXPECT_EQ(form->MensajeImportado, "M100\r\nM101");
    // Both messages' lines, ordered by number and line.
    EXPECT_EQ(LineasRejilla(form).join(u';'), "M100|A-100|5;M100|A-100|7;M101|B-200|2,5");
    for (QPushButton* b : {form->pbGenerar_Pedidos, form->pbImprimir, form->pbImprimir2_Comparativo})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(form->ActiveControl(), form->pbSalir);
}

// The bytes are the same as in the test above and only the file name differs. Without B12345678 in
// it no customer's configuration is proposed, and the look-up is narrowed to the format instead.
TEST_F(TfODETIMPETest, WithoutTheCustomersConfigurationTheFirstOfTheFormatIsChosenAndAnUnknownFileIsTold)
{
    auto* form = AbrirImportacion();
    ASSERT_TRUE(form);
    Elegir(form, Archivo(QStringLiteral("sin_cliente.edi"), mensaje));
    EXPECT_TRUE(form->ConfiguracionesFiltradas());
    // The incoming EDIFACT configurations in the order of Clave2.
    EXPECT_EQ(form->ConfiguracionesOfrecidas().join(u','), "B_DELFOR,DELFOR7,A_DELINS");
    // First of the offered list. The type goes before the code in that order: DELFOR sorts before
    // DELINS, so A_DELINS comes last in spite of its A, and between the two DELFOR ones B_DELFOR
    // precedes DELFOR7.
    EXPECT_EQ(form->CodigoConfiguracion(), "B_DELFOR");

    Limpiar();
    Elegir(form, Archivo(QStringLiteral("texto.txt"), "Esto no es un mensaje"));
    EXPECT_EQ(Mostrados(), QStringList{"A:El fichero del mensaje EDI no tiene un formato conocido de pedido"})
        << Todos().toStdString();
    // Opening a file of no known format leaves nothing to translate, whatever the file before it
    // had allowed.
    EXPECT_FALSE(form->pbAplicar3_Traducir->isEnabled());
}

// With the order services of the company: the lines become orders.
class TfODETIMPEPedidosTest : public TfODETIMPETest {
protected:
    void SetUp() override
    {
        // Stands before the base SetUp, while the steps after it use the inic, the modulo and the
        // database that the base prepares.
        RegistrarFuncionesSQLVentas();
        TfODETIMPETest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Makes the MDPedidos that TearDown deletes.
        TMDPedidos::CrearMDPedidos(inic.get());
        static const char* const kTablas[] = {"PARAGENE", "CLIEARTI", "CLIEARTR", "TARIFA", "GACLIARR"};
        CompletarTablasEmpresa(kTablas);
        // Ownership of the order manager passes to the installed place; TearDown installs null
        // there, so no later test finds it.
        InstalarEstadoPedidos(std::make_unique<TGestorPedidos>());
        // Cleared first so that the row inserted next is the only one.
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, Iva1, NumeroDtosLineaVenta, TarifaEnMonedaOriginal, "
                           "PrioridadDtosLineaVenta) VALUES (1, 21, 3, 'NO', 'Articulo')"));
        modulo->ParamGenerales->SetConnection(ContextoDatos()->Database());
        modulo->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
        // Closed and opened again so that the general parameters are read from the row just
        // inserted and not from an earlier reading.
        modulo->ParamGenerales->Close();
        modulo->ParamGenerales->Open();
        Sql(QStringLiteral("DELETE FROM MONEDA"));
        Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (1, 'Euro', 2, 1)"));
        Sql(QStringLiteral("UPDATE CLIENTE SET CodigoMoneda = 1 WHERE Codigo = 7"));
        Direccion(7, QStringLiteral("P3"), QStringLiteral("PUERTA3"));
        for (const char* a : {"A", "B"})
            Articulo(QLatin1String(a));
        // The messages name articles by the customer's codes. These two rows lead from A-100 and
        // B-200 to articles A and B, which the orders need.
        Sql(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, CodigoAlternativo) VALUES "
                           "(7, 'A', 'A-100'), (7, 'B', 'B-200')"));
    }
    void TearDown() override
    {
        // The order services go before the base TearDown, since they were set up on top of what it
        // takes down.
        InstalarEstadoPedidos(nullptr);
        delete MDPedidos;
        TfODETIMPETest::TearDown();
    }
};

// Generation is asked for twice, first answered "NO" and then "SI", to show that the refusal
// neither writes orders nor uses up the step.
TEST_F(TfODETIMPEPedidosTest, TheImportedLinesBecomeOrdersOnceAndTheGridShowsTheirOrders)
{
    auto* form = AbrirImportacion();
    ASSERT_TRUE(form);
    Elegir(form, Archivo(QStringLiteral("DELFOR_X_B12345678.edi"), mensaje));
    form->pbAplicar3_Traducir->click();
    form->pbImportar->click();
    Procesar();
    ASSERT_EQ(form->MensajeImportado, "M100\r\nM101");
    ASSERT_TRUE(form->pbGenerar_Pedidos->isEnabled());
    // "NO" makes nothing.
    Limpiar();
    // The answer is given before the click because the question is asked, and has to be answered,
    // within it.
    Responder({"NO"});
    form->pbGenerar_Pedidos->click();
    Procesar();
    EXPECT_TRUE(Mostrados().contains("C:¿ Está seguro de actualizar los pedidos con este mensaje EDI ?"))
        << Todos().toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PEDIDO").toInt(), 0);
    EXPECT_TRUE(form->pbGenerar_Pedidos->isEnabled());

    Responder({"SI"});
    form->pbGenerar_Pedidos->click();
    Procesar();
    EXPECT_GT(Valor("SELECT COUNT(*) FROM PEDIDO").toInt(), 0) << Todos().toStdString();
    // COALESCE makes a missing order number count as 0, so a line without link is found whether it
    // holds null or 0. Lines with no quantity are left out, as only those above 0 must have an
    // order.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LDELINS WHERE Cantidad > 0 AND COALESCE(NumeroRegistro, 0) = 0").toInt(), 0);
    // The grid, read again, shows the order of each line.
    auto* t = form->ClientDataSet1;
    t->First();
    int conPedido = 0;
    for (; !t->Eof(); t->Next())
        conPedido += t->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger() != 0 ? 1 : 0;
    // The import gave three rows, two of M100 and one of M101, and all of them must show an order.
    EXPECT_GE(conPedido, 3);
    // After a generation the steps that led to it are closed, so the same lines cannot be turned
    // into orders again from here.
    for (QPushButton* b : {form->pbAplicar3_Traducir, form->pbImportar, form->pbGenerar_Pedidos})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// Both prints take the imported messages: the document as they are, the
// comparison also the first message's date; pdftotext reads their lines.
TEST_F(TfODETIMPEPedidosTest, BothPrintsListTheImportedMessages)
{
    static const char* const kTablas[] = {"IMPRESO"};
    CompletarTablasEmpresa(kTablas);
    // With the table emptied, the two templates inserted below are the only ones that the
    // printouts can find.
    Sql(QStringLiteral("DELETE FROM IMPRESO"));
    const QHash<QString, QString> demo = fw::test::PlantillasDemo(QStringLiteral("70_edi.sql"));
    // Checked here because value() gives an empty text for a code that is absent, and the template
    // would then be stored blank without any error.
    ASSERT_EQ(demo.size(), 2);
    for (const auto& [codigo, tipo] : {std::pair{"DELINS", "Mensaje DELINS"}, std::pair{"DELINSC", "Mensaje DELINS C"}})
        Sql(QStringLiteral("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, "
                           "ImpresoraPorDefecto, ControlImpresion, TablaControlImpresion, Instrucciones) VALUES "
                           "(?, ?, ?, 'Grafico', 'A4', '', 'Ninguno', '', ?)"),
            {QLatin1String(codigo), QLatin1String(codigo), QLatin1String(tipo), demo.value(QLatin1String(codigo))});
    auto* form = AbrirImportacion();
    ASSERT_TRUE(form);
    Elegir(form, Archivo(QStringLiteral("DELFOR_X_B12345678.edi"), mensaje));
    form->pbAplicar3_Traducir->click();
    form->pbImportar->click();
    Procesar();
    ASSERT_EQ(form->MensajeImportado, "M100\r\nM101");

    const QString pdf = Ruta(QStringLiteral("mensajes.pdf"));
    // Prints to a PDF and gives back its text, one entry per line that is not blank. Both
    // printouts use the same path, so the old file is removed first; otherwise a print that failed
    // would be read as the one before it.
    const auto listar = [&](TfListadoDELINS* Listado) {
        QFile::remove(pdf);
        Listado->ImpresoraIncondicional = QStringLiteral("PDF:") + pdf;
        Listado->VisualizacionPrevia->setChecked(false);
        Listado->pbListar->click();
        Procesar();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList r;
        // simplified() turns each run of blanks into one, so the columns that -layout sets apart
        // can be looked for as "15/03/2024 5".
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        return r;
    };
    form->pbImprimir->click();
    Procesar();
    auto* documento = qobject_cast<TfODETLDEL*>(fw::ui::BuscarHijo(area.get(), QStringLiteral("fODETLDEL")));
    ASSERT_TRUE(documento);
    // The range runs from the first imported message to the last.
    EXPECT_EQ(documento->DesdeNumeroMensaje->text(), "M100");
    EXPECT_EQ(documento->HastaNumeroMensaje->text(), "M101");
    const QStringList texto = listar(documento);
    EXPECT_TRUE(texto.contains(QStringLiteral("Mensaje M100 Fecha 01/03/2024"))) << Lista(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Mensaje M101 Fecha 02/03/2024"))) << Lista(texto);
    // contains() above asks for a complete line, while filter() accepts a part of one, which suits
    // a date and quantity printed among other columns.
    EXPECT_FALSE(texto.filter(QStringLiteral("15/03/2024 5")).isEmpty()) << Lista(texto);
    EXPECT_FALSE(texto.filter(QStringLiteral("20/03/2024 2,5")).isEmpty()) << Lista(texto);

    // The first delivery date proposed, 23/02/2024, is seven days before the 01/03/2024 of M100,
    // February having 29 days that year.
    form->pbImprimir2_Comparativo->click();
    Procesar();
    auto* comparativo = qobject_cast<TfODETLDCP*>(fw::ui::BuscarHijo(area.get(), QStringLiteral("fODETLDCP")));
    ASSERT_TRUE(comparativo);
    EXPECT_EQ(comparativo->DesdeNumeroMensaje->text(), "M100");
    EXPECT_EQ(comparativo->HastaNumeroMensaje->text(), "M101");
    // The range of delivery dates starts from the first message's date.
    EXPECT_EQ(comparativo->DesdeFechaEntrega->text(), "23/02/2024");
    const QStringList comparacion = listar(comparativo);
    EXPECT_TRUE(comparacion.contains(QStringLiteral("MENSAJE EDI COMPARADO CON PEDIDOS"))) << Lista(comparacion);
    EXPECT_FALSE(comparacion.filter(QStringLiteral("15/03/2024 5")).isEmpty()) << Lista(comparacion);
    // The selection does not go away with the form, so it is set back to its default for the next
    // test.
    SeleccionInicialDELINS() = TSeleccionInicialDELINS();
}

} // namespace
