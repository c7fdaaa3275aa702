// The EDI message import form as the user works it: the file opened and its
// configuration proposed, the summary, the customer checked before the
// import, the recorded lines in the grid, and the buttons that follow the
// steps.
#include "edi/import/TfODETIMPE.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "tests/edi/FormulariosEDIFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class TfODETIMPETest : public FormulariosEDITest {
protected:
    void SetUp() override
    {
        FormulariosEDITest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ClienteEDI(7, QStringLiteral("PROV1"), QStringLiteral("B12345678"),
                   QStringLiteral("CodigoConfigEDIPedidosAbiertos=DELFOR7\r\n"));
        const QByteArray cfg = Leer(QStringLiteral(FW_FIXTURES_EDI "/delfor_dos_mensajes.cfg"));
        Configuracion(QStringLiteral("DELFOR7"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"),
                      QString::fromUtf8(cfg));
        // By Clave2 (type, format, code) DELFOR comes before DELINS.
        Configuracion(QStringLiteral("A_DELINS"), QStringLiteral("DELINS"), QStringLiteral("EDIFACT"),
                      QString::fromUtf8(cfg));
        Configuracion(QStringLiteral("B_DELFOR"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"),
                      QString::fromUtf8(cfg));
        Configuracion(QStringLiteral("SALIDA"), QStringLiteral("DESADV"), QStringLiteral("EDIFACT"), QString());
        Configuracion(QStringLiteral("VDA"), QStringLiteral("VDA 4905"), QStringLiteral("VDA"), QString());
        mensaje = Leer(QStringLiteral(FW_FIXTURES_EDI "/delfor_dos_mensajes.edi"));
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
        elegido = Archivo;
        Form->pbExaminar_CarpetaMensajesRecibidos->click();
        Procesar();
    }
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

TEST_F(TfODETIMPETest, AFileIsOpenedTranslatedAndImportedToTheCustomerOfTheEdit)
{
    auto* form = AbrirImportacion();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Importación de Mensajes EDI de Pedidos de Cliente");
    EXPECT_EQ(form->EditNombreArchivo->text(), Ruta("recibidos"));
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
    EXPECT_FALSE(form->ConfiguracionesFiltradas());
    EXPECT_TRUE(form->pbAplicar3_Traducir->isEnabled());

    form->pbAplicar3_Traducir->click();
    Procesar();
    EXPECT_EQ(form->EditNumerosMensaje->toPlainText(), "M100\nM101");
    EXPECT_EQ(form->EditFechasMensaje->toPlainText(), "01/03/2024\n02/03/2024");
    EXPECT_EQ(form->EditFormatoMensaje->text(), "DELFOR");
    EXPECT_EQ(form->EditSuProveedorMensaje->text(), "PROV1");
    EXPECT_EQ(form->EditCodigoCliente->text(), "7");
    EXPECT_EQ(form->EditNombreCliente->text(), "Cliente 7");
    EXPECT_TRUE(form->pbImportar->isEnabled());

    // A customer edit that is no customer stops the import.
    form->EditCodigoCliente->setText(QStringLiteral("7x"));
    Limpiar();
    form->pbImportar->click();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No existe el cliente !"}) << Todos().toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DELINS").toInt(), 0);
    EXPECT_FALSE(form->pbGenerar_Pedidos->isEnabled());

    form->EditCodigoCliente->setText(QStringLiteral("7"));
    Limpiar();
    form->pbImportar->click();
    Procesar();
    EXPECT_EQ(form->MensajeImportado, "M100\r\nM101");
    // Both messages' lines, ordered by number and line (the reader's line
    // of the cumulative quantity included).
    EXPECT_EQ(LineasRejilla(form).join(u';'), "M100|A-100|5;M100|A-100|0;M100|A-100|7;M101|B-200|2,5");
    for (QPushButton* b : {form->pbGenerar_Pedidos, form->pbImprimir, form->pbImprimir2_Comparativo})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(form->ActiveControl(), form->pbSalir);
}

TEST_F(TfODETIMPETest, WithoutTheCustomersConfigurationTheFirstOfTheFormatIsChosenAndAnUnknownFileIsTold)
{
    auto* form = AbrirImportacion();
    ASSERT_TRUE(form);
    Elegir(form, Archivo(QStringLiteral("sin_cliente.edi"), mensaje));
    EXPECT_TRUE(form->ConfiguracionesFiltradas());
    // The incoming EDIFACT configurations in the order of Clave2.
    EXPECT_EQ(form->ConfiguracionesOfrecidas().join(u','), "B_DELFOR,DELFOR7,A_DELINS");
    EXPECT_EQ(form->CodigoConfiguracion(), "B_DELFOR");

    Limpiar();
    Elegir(form, Archivo(QStringLiteral("texto.txt"), "Esto no es un mensaje"));
    EXPECT_EQ(Mostrados(), QStringList{"A:El fichero del mensaje EDI no tiene un formato conocido de pedido"})
        << Todos().toStdString();
    EXPECT_FALSE(form->pbAplicar3_Traducir->isEnabled());
}

} // namespace
