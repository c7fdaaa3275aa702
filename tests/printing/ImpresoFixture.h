#pragma once
// A company with the central data module, a print form whose Temporal and
// LTemporal are real temporary tables, templates written into IMPRESO and
// the outputs read back with poppler's tools: pdftotext, pdfinfo and the
// word boxes of pdftotext -bbox. The printer is the test's: the print
// dialog is answered by pointing the QPrinter at a PDF file.
#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/widgets/MessageService.h"
#include "printing/TfVAZEROVE.h"
#include "tests/common/EmpresaFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

class ImpresoTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        ModuloDatosActivo = true;
        ASSERT_TRUE(carpeta.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        fw::ui::TMessageService::Instance().PresetAnswers({});
        PuertaPantallasPrueba().OnDialogoImpresion = [this](QPrinter& Impresora, int) {
            ++dialogos;
            Impresora.setOutputFormat(QPrinter::PdfFormat);
            Impresora.setOutputFileName(Archivo("impresora.pdf"));
            return true;
        };
        OpcionesImpreso() = TOpcionesImpreso();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            form.reset();
            TfVAZEROVE::DestinoSinDialogo() = nullptr;
            InstalarPuertaPantallas(nullptr);
            OpcionesImpreso() = TOpcionesImpreso();
            ConfiguracionPrograma().Restablecer();
        }
        EmpresaTest::TearDown();
    }

    QString Archivo(const QString& Nombre) const { return carpeta.filePath(Nombre); }

    // A template row of IMPRESO.
    void Plantilla(const QString& Codigo, const QString& Instrucciones, const QString& Modo = "Grafico",
                   const QString& Formato = "A4")
    {
        Sql("DELETE FROM IMPRESO WHERE Codigo = ?", {Codigo});
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto,"
            " ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Codigo, "Prueba " + Codigo, "Factura", Modo, Formato, "", "Ninguno", "", Instrucciones});
    }

    // The print form with its two tables: Temporal keyed by Numero, with
    // CamposCabecera; LTemporal keyed by Numero;Linea;LineaMemo, with
    // CamposLineas. Field lines as in a structure file: "Nombre/ftTipo/L".
    void Formulario(const QStringList& CamposCabecera, const QStringList& CamposLineas)
    {
        form = std::make_unique<TfVAZEROVE>();
        QString cab = "Tabla Temporal 1\r\n/C/1/Numero/ftInteger/0/*\r\n";
        int n = 1;
        for (const QString& c : CamposCabecera)
            cab += QString("/C/%1/%2/\r\n").arg(++n).arg(c);
        cab += "/I/1/<Primary>/Numero\r\n";
        QString lin = "Tabla Temporal 2\r\n/C/1/Numero/ftInteger/0/*\r\n/C/2/Linea/ftInteger/0/*\r\n"
                      "/C/3/LineaMemo/ftSmallint/0/*\r\n";
        n = 3;
        for (const QString& c : CamposLineas)
            lin += QString("/C/%1/%2/\r\n").arg(++n).arg(c);
        lin += "/I/1/<Primary>/Numero;Linea;LineaMemo\r\n";
        ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(form->Temporal, cab));
        ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(form->LTemporal, lin));
        form->LTemporal->SetIndexFieldNames("Numero;Linea;LineaMemo");
        form->LTemporal->SetMasterFields("Numero");
    }
    // One document and its lines: values by field name.
    void Documento(const QVariantMap& Cabecera, const QList<QVariantMap>& Lineas = {})
    {
        TZRBTable* t = form->Temporal;
        t->Append();
        for (auto it = Cabecera.begin(); it != Cabecera.end(); ++it)
            t->FieldByName(it.key())->SetValue(it.value());
        t->Post();
        int linea = 0;
        for (const QVariantMap& l : Lineas) {
            TZRBTable* d = form->LTemporal;
            d->Append();
            d->FieldByName("Numero")->SetValue(Cabecera.value("Numero"));
            d->FieldByName("Linea")->SetAsInteger(++linea);
            d->FieldByName("LineaMemo")->SetAsInteger(0);
            for (auto it = l.begin(); it != l.end(); ++it)
                d->FieldByName(it.key())->SetValue(it.value());
            d->Post();
        }
    }
    // Prints to "PDF:" (or, with Impresora, through the test's print
    // dialog) and answers the PDF written.
    QString Imprimir(const QString& Codigo, bool Impresora = false)
    {
        OpcionesImpreso().CodigoFormatoImpreso = Codigo;
        const QString salida = Impresora ? Archivo("impresora.pdf") : Archivo("salida.pdf");
        QFile::remove(salida);
        form->ImpresoraIncondicional = Impresora ? QString() : "PDF:" + salida;
        form->ImprimirDocumento();
        return salida;
    }

    static QString Ejecutar(const QString& Programa, const QStringList& Argumentos)
    {
        QProcess p;
        p.start(Programa, Argumentos);
        if (!p.waitForFinished(60000))
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The text of a page (0: every page), blanks and line breaks simplified.
    static QString Texto(const QString& Pdf, int Pagina = 0)
    {
        QStringList a = {"-layout"};
        if (Pagina > 0)
            a << "-f" << QString::number(Pagina) << "-l" << QString::number(Pagina);
        return Ejecutar("pdftotext", a << Pdf << "-");
    }
    static int Paginas(const QString& Pdf)
    {
        const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(Ejecutar("pdfinfo", {Pdf}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // How many times a word stands on a page.
    static int Veces(const QString& Pdf, int Pagina, const QString& Palabra)
    {
        return int(Texto(Pdf, Pagina).count(Palabra));
    }
    // The top-left corner, in millimetres, of the first box of a word on a
    // page; (-1, -1) when it is not there.
    static QPointF Posicion(const QString& Pdf, int Pagina, const QString& Palabra)
    {
        const QString html =
            Ejecutar("pdftotext", {"-bbox", "-f", QString::number(Pagina), "-l", QString::number(Pagina), Pdf, "-"});
        const QRegularExpression re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
        for (auto it = re.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QString palabra = m.captured(3);
            palabra.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
            if (palabra == Palabra)
                return QPointF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
        }
        return QPointF(-1, -1);
    }
    static QByteArray Bytes(const QString& Archivo)
    {
        QFile f(Archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString Mensajes() { return fw::ui::TMessageService::Instance().MensajeProceso; }

    // General parameters: a PARAGENE row with these stored values.
    void Parametros(const QVariantMap& Valores) { ParametrosGenerales(Valores); }
    // The tax authority of the company as the demonstration mode sets it
    // ("Araba" for TicketBAI, "VRQ" for Verifactu).
    void Organismo(const QString& Nombre)
    {
        QFile ini(carpeta.filePath("RAVAVU.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[Configuración]\r\nModoDemo=TicketBAIDemo\r\n").toUtf8());
        ini.close();
        modulo->OrganismoTributarioDemo = Nombre;
        Parametros({{"ResolucionImpresosPDF", 150}});
        modulo->ParamGenerales->Refresh();
    }

    QTemporaryDir carpeta;
    std::unique_ptr<TfVAZEROVE> form;
    int dialogos = 0;
};
