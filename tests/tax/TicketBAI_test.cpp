// The TicketBAI document of an invoice: built in the schema's order,
// signed with a certificate made here, valid against the published schema
// and accepted by xmlsec1 (a tampered copy is not), stored with its
// invoice and chained to the previous one, in this company or in another
// of the same behaviour group; the series that stay out of the chain, a
// document the schema refuses, an invoice already sent, a company without
// certificate and the demonstration mode; and the number texts of the
// detail lines.
#include "tests/tax/TicketBAIFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatosModulo.h"
#include "tax/RegistroTributos.h"

namespace ticketBAITest {

TEST_F(TicketBAITest, TheFirstInvoiceIsSignedValidAndStoredAndTheNextOneChainsIt)
{
    FacturaTicketBAI(500001, F(2026, 6, 2));
    ASSERT_EQ(Generar(500001), "");
    const QString primero = Almacenado(500001);
    ASSERT_FALSE(primero.isEmpty());
    // The root alone carries the prefix (after the signer's declaration);
    // texts are escaped once.
    EXPECT_TRUE(primero.mid(primero.indexOf(u'<', 1))
                    .startsWith("<T:TicketBai xmlns:T=\"urn:ticketbai:emision\"><Cabecera><IDVersionTBAI>1.2<"))
        << primero.left(200).toStdString();
    QString sinFirmar;
    TMDTicketBAI::GenerarXMLTicketBAI(500001, sinFirmar);
    EXPECT_TRUE(sinFirmar.startsWith("<T:TicketBai xmlns:T=\"urn:ticketbai:emision\"><Cabecera>"));
    EXPECT_TRUE(primero.contains("<ApellidosNombreRazonSocial>Cliente &amp; Hijos</ApellidosNombreRazonSocial>"));
    EXPECT_TRUE(primero.contains("<SerieFactura>5</SerieFactura><NumFactura>00001</NumFactura>"
                                 "<FechaExpedicionFactura>02-06-2026</FechaExpedicionFactura>"));
    EXPECT_TRUE(primero.contains("<ImporteTotalFactura>121.00</ImporteTotalFactura>"));
    EXPECT_FALSE(primero.contains("EncadenamientoFacturaAnterior"));
    // Valid, and its signature holds; a tampered copy's does not.
    const QString ruta = Archivo("primero.xml", primero);
    EXPECT_EQ(Validar(ruta), "");
    EXPECT_EQ(Verificar(ruta), 0);
    QString alterado = primero;
    alterado.replace("<ImporteTotalFactura>121.00<", "<ImporteTotalFactura>921.00<");
    ASSERT_NE(alterado, primero);
    EXPECT_NE(Verificar(Archivo("alterado.xml", alterado)), 0);
    // The start of its signature and the state on the invoice.
    const QString firma = Campo(500001, "FirmaFactura");
    EXPECT_EQ(firma.size(), 100);
    EXPECT_EQ(firma, TMDTicketBAI::ValorFirma(primero).left(100));
    EXPECT_EQ(Campo(500001, "SituacionTBAI"), "Pendiente");
    EXPECT_EQ(TMDTicketBAI::GetValorXMLFactura("TBAI", 500001, "<ImporteTotalFactura>", "</ImporteTotalFactura>"),
              "121.00");

    // The second names the first: series and number as its document wrote
    // them, its date and its signature.
    FacturaTicketBAI(500002, F(2026, 6, 3), 500001);
    ASSERT_EQ(Generar(500002), "");
    const QString segundo = Almacenado(500002);
    EXPECT_TRUE(segundo.contains(QStringLiteral("<EncadenamientoFacturaAnterior><SerieFacturaAnterior>5<"
                                                "/SerieFacturaAnterior><NumFacturaAnterior>00001</NumFacturaAnterior>"
                                                "<FechaExpedicionFacturaAnterior>02-06-2026<"
                                                "/FechaExpedicionFacturaAnterior><SignatureValueFirmaFacturaAnterior>")
                                 + firma + QStringLiteral("</SignatureValueFirmaFacturaAnterior>")))
        << segundo.toStdString();
    EXPECT_EQ(Validar(Archivo("segundo.xml", segundo)), "");
    EXPECT_EQ(Verificar(Archivo("segundo.xml", segundo)), 0);
}

TEST_F(TicketBAITest, ThePreviousInvoiceIsFoundInAnotherCompanyOfTheGroup)
{
    // Company 3 of the same behaviour group holds invoice 300001, signed
    // and stored.
    EmpresaGeneral(2, "Comportamiento", "Grupo Norte");
    EmpresaGeneral(3, "Comportamiento", "Grupo Norte");
    inic->ActivarBaseDatosEmpresa(3);
    Sql("INSERT INTO FACTURA (NumeroFactura, Fecha, FirmaFactura) VALUES (300001, ?, 'FIRMA-DE-LA-OTRA-EMPRESA')",
        {F(2026, 6, 1)});
    Sql("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto, Objeto) VALUES ('FACTURA', '300001', "
        "'TBAI', 'XML', ?)",
        {QByteArray("<T:TicketBai xmlns:T=\"urn:ticketbai:emision\"><Factura><CabeceraFactura><SerieFactura>3<"
                    "/SerieFactura><NumFactura>00001</NumFactura></CabeceraFactura></Factura></T:TicketBai>")});
    inic->ActivarBaseDatosEmpresa(2);
    ASSERT_EQ(ContextoDatos()->CodigoEmpresaActual(), 2);

    FacturaTicketBAI(500001, F(2026, 6, 2), 300001);
    QString xml;
    TMDTicketBAI::GenerarXMLTicketBAI(500001, xml);
    EXPECT_TRUE(xml.contains("<EncadenamientoFacturaAnterior><SerieFacturaAnterior>3</SerieFacturaAnterior>"
                             "<NumFacturaAnterior>00001</NumFacturaAnterior><FechaExpedicionFacturaAnterior>01-06-2026"
                             "</FechaExpedicionFacturaAnterior><SignatureValueFirmaFacturaAnterior>FIRMA-DE-LA-OTRA-"
                             "EMPRESA</SignatureValueFirmaFacturaAnterior></EncadenamientoFacturaAnterior>"))
        << xml.toStdString();
    // Out of the group, the other company's invoice is not looked for.
    EmpresaGeneral(3, "Comportamiento", "");
    TMDTicketBAI::GenerarXMLTicketBAI(500001, xml);
    EXPECT_FALSE(xml.contains("EncadenamientoFacturaAnterior"));
}

TEST_F(TicketBAITest, WhatIsNotSignedStoredOrReplaced)
{
    // An unchained series: nothing to do.
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (6, 6, 'Facturas Proforma')");
    FacturaTicketBAI(600001, F(2026, 6, 2));
    EXPECT_EQ(Generar(600001), "");
    EXPECT_EQ(Almacenado(600001), "");
    EXPECT_EQ(Campo(600001, "FirmaFactura"), "");

    // A document the schema refuses (an auxiliary number past twenty
    // characters) is kept for inspection; the stored one and the
    // invoice's signature stay.
    FacturaTicketBAI(500001, F(2026, 6, 2));
    ASSERT_EQ(Generar(500001), "");
    const QString guardado = Almacenado(500001);
    const QString firma = Campo(500001, "FirmaFactura");
    const QString copia =
        QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath(QStringLiteral("TBAI_500001.xml"));
    QFile::remove(copia);
    Sql("UPDATE FACTURA SET EsFacturaTerceros = 'SI', NumeroFacturaAuxiliar = 'AUX-0123456789-0123456789' WHERE "
        "NumeroFactura = 500001");
    const QString r = Generar(500001);
    EXPECT_TRUE(r.startsWith("Error: ")) << r.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copia));
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("AUX-0123456789-0123456789"));
    EXPECT_EQ(Almacenado(500001), guardado);
    EXPECT_EQ(Campo(500001, "FirmaFactura"), firma);

    // Sent or cancelled: never generated again.
    for (const char* situacion : {"Enviado-Correcto", "Anulado-Parcial"}) {
        Sql("UPDATE FACTURA SET SituacionTBAI = ?, EsFacturaTerceros = 'NO' WHERE NumeroFactura = 500001",
            {QString::fromLatin1(situacion)});
        EXPECT_EQ(Generar(500001), "Error: La factura ya ha sido enviada a la Hacienda Foral.");
        EXPECT_EQ(Almacenado(500001), guardado);
    }

    // Without a signing certificate: refused, nothing stored unsigned.
    Paragene(QStringLiteral("HuellaDigitalCertificado = ''"));
    FacturaTicketBAI(500002, F(2026, 6, 3), 500001);
    EXPECT_EQ(Generar(500002), "Error: ¡No se ha configurado el certificado de firma!");
    EXPECT_EQ(Almacenado(500002), "");
    EXPECT_EQ(Campo(500002, "FirmaFactura"), "");

    // Demonstration: stored unsigned, marked, the certificate never used.
    TModuloDatos::GrabarValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("ModoDemo"),
                                        QStringLiteral("TicketBAIDemo"));
    modulo->OrganismoTributarioDemo = QStringLiteral("Gipuzkoa");
    EXPECT_EQ(Generar(500002), "");
    EXPECT_EQ(Campo(500002, "FirmaFactura"), "TicketBAIDemo");
    EXPECT_EQ(Campo(500002, "SituacionTBAI"), "Pendiente");
    EXPECT_FALSE(Almacenado(500002).contains("http://www.w3.org/2000/09/xmldsig#"));
    EXPECT_TRUE(Almacenado(500002).startsWith("<T:TicketBai"));
}

TEST_F(TicketBAITest, ASimplifiedInvoiceHasNoRecipientAndTheDetailLinesTheirNumberTexts)
{
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (8, 6, 'Facturas Simplificadas')");
    Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, Cambio) VALUES (1, ?, 31, 1)", {F(2026, 6, 2)});
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Descripcion, Cantidad, Precio, Importe, PorcentajeIVA, "
        "NumeroFactura, CodigoCliente) VALUES (1, 1, 'Cable', 1.125, 10, 11.25, 21, 800001, 31), "
        "(1, 2, 'Tubo', 2.5, 4, 10, 21, 800001, 31), (1, 3, '', 0, 0, 0, 21, 800001, 31), "
        "(1, 4, 'Nota', 0, 0, 0, 21, 800001, 31)");
    Factura(800001, F(2026, 6, 2), {{"BaseImponible1", 21.25}, {"PorcentajeIVA1", 21}, {"ImporteIVA1", 4.46},
                                     {"TotalFactura", 25.71}});
    ASSERT_EQ(Generar(800001), "");
    const QString doc = Almacenado(800001);
    EXPECT_FALSE(doc.contains("<Destinatarios>"));
    EXPECT_TRUE(doc.contains("<FacturaSimplificada>S</FacturaSimplificada>"));
    // 1.125 units at 10: 11.25 at 1.00000; 2.5 units: 2.50 at eight decimals.
    EXPECT_TRUE(doc.contains("<DescripcionDetalle>Cable</DescripcionDetalle><Cantidad>11.25</Cantidad>"
                             "<ImporteUnitario>1.00000</ImporteUnitario><ImporteTotal>13.61</ImporteTotal>"))
        << doc.toStdString();
    EXPECT_TRUE(doc.contains("<DescripcionDetalle>Tubo</DescripcionDetalle><Cantidad>2.50</Cantidad>"
                             "<ImporteUnitario>4.00000000</ImporteUnitario>"));
    // A blank line of zeros is left out; a line with a text alone is not.
    EXPECT_EQ(doc.count("<IDDetalleFactura>"), 3);
    EXPECT_TRUE(doc.contains("<DescripcionDetalle>Nota</DescripcionDetalle><Cantidad>0.00</Cantidad>"));
    EXPECT_EQ(Validar(Archivo("simplificada.xml", doc)), "");

    EXPECT_EQ(TMDTicketBAI::FormatearCantidadTBAI("1.2", 1.125), "11.25");
    EXPECT_EQ(TMDTicketBAI::FormatearImporteUnitarioTBAI("1.2", 10, 1.125), "1.00000");
    EXPECT_EQ(TMDTicketBAI::FormatearCantidadTBAI("1.2", 2.5), "2.50");
    EXPECT_EQ(TMDTicketBAI::FormatearImporteUnitarioTBAI("1.2", 10, 2.5), "10.00000000");
    EXPECT_EQ(TMDTicketBAI::FormatearCantidadTBAI("1.1", 2.5), "2.50000000");
    EXPECT_EQ(TMDTicketBAI::EsquemaTicketBAI("1.2"), "ticketBaiV1-2.xsd");
}

} // namespace ticketBAITest

namespace ticketBAITest {

// The program's own invoicing of a note, with the module's services as the
// program installs them (the sending stays a double here): each invoice is
// signed, valid and stored, and the second names the first.
TEST_F(TicketBAITest, InvoicingANoteSignsAndStoresItsInvoiceInTheChain)
{
    // The validation before invoicing asks for every certificate setting.
    Paragene(QStringLiteral("HuellaDigitalCertifSII = ?, TipoUbicacionCertificado = 'Almacen'"), {huella});
    RegistrarModuloTributos();
    TModuloDatosModulo::OlvidarCreaciones();
    TServiciosFiscalesFacturacion& s = TMDFacturacion::ServiciosFiscales();
    ASSERT_TRUE(s.GenerarYFirmarTicketBAI && s.EsCertificadoValidoTicketBAI && s.GetIdentificadorTBAI);
    QDateTime caduca;
    QString motivo;
    EXPECT_TRUE(s.EsCertificadoValidoTicketBAI(huella, caduca, motivo)) << motivo.toStdString();
    EXPECT_EQ(caduca.toUTC().date(), QDateTime::currentDateTimeUtc().addDays(2).date());
    QList<qlonglong> enviadas;
    s.EnviarTicketBAI = [&](qlonglong Numero, const QString&) {
        enviadas << Numero;
        return QStringLiteral("Recibida");
    };
    s.EncolarEnvioTicketBAI = [&](qlonglong Numero, const QString&) { enviadas << Numero; };
    s.FirmarPDF = [](const QString& Origen, const QString& Destino) { return QFile::copy(Origen, Destino); };

    QList<qlonglong> facturas;
    detalles.clear();
    informes.clear();
    for (int nota : {101, 102}) {
        Nota(nota);
        Linea(nota, 1, 100, 21);
        QString msg;
        Responder({});
        const qlonglong numero = Facturar(nota, msg);
        ASSERT_GT(numero, 0) << Lista(Mostrados()) << msg.toStdString();
        facturas << numero;
        const QString doc = Almacenado(numero);
        ASSERT_FALSE(doc.isEmpty());
        EXPECT_EQ(Validar(Archivo("factura.xml", doc)), "");
        EXPECT_EQ(Verificar(Archivo("factura.xml", doc)), 0);
        EXPECT_EQ(Campo(numero, "FirmaFactura"), TMDTicketBAI::ValorFirma(doc).left(100));
    }
    EXPECT_EQ(enviadas, facturas);
    // Each run's sending answer is shown as the tax module's report.
    EXPECT_EQ(detalles, QStringList({"Informe de Respuesta", "Informe de Respuesta"}));
    ASSERT_EQ(informes.size(), 2);
    EXPECT_TRUE(informes[1].contains(QStringLiteral("Informe de respuesta del servicio de")));
    EXPECT_TRUE(informes[1].contains(QStringLiteral("N.Factura %1 Recibida").arg(facturas[1])));
    EXPECT_EQ(Campo(facturas[1], "NumeroFacturaAnterior"), QString::number(facturas[0]));
    EXPECT_TRUE(Almacenado(facturas[1]).contains(QStringLiteral("<SignatureValueFirmaFacturaAnterior>")
                                                 + Campo(facturas[0], "FirmaFactura") + u'<'));
    QString id, qr;
    ASSERT_TRUE(s.GetIdentificadorTBAI(facturas[1], id, qr));
    EXPECT_TRUE(id.startsWith(QStringLiteral("TBAI-B00000034-") + FechaFactura(facturas[1]).toString("ddMMyy") + u'-'))
        << id.toStdString();
    EXPECT_EQ(id.mid(22, 13), Campo(facturas[1], "FirmaFactura").left(13));
    EXPECT_TRUE(qr.contains("&s=5&nf=00002&i=121.00&cr=")) << qr.toStdString();
}

} // namespace ticketBAITest
