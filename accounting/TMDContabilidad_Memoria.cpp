// What the annual accounts need of the accounting module: the report
// groups checked against the chart of accounts, the annual-report document
// printed from its template, and a fixed asset's values at a date.
#include "accounting/TMDContabilidad.h"

#include "common/services/TfGENEINIC.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace tmdContabilidadMemoria {

// One line of a report definition: its report and its cleaned items.
struct TLineaInforme {
    int Informe = 0;
    QStringList Elementos;
};

// An item of a line without its first "-" and its brackets.
QString LimpiarElemento(QString Elemento)
{
    Elemento = Elemento.trimmed();
    const qsizetype guion = Elemento.indexOf(QLatin1Char('-'));
    if (guion >= 0)
        Elemento.remove(guion, 1);
    Elemento.remove(QLatin1Char('['));
    Elemento.remove(QLatin1Char(']'));
    return Elemento.trimmed();
}

// The lines of the reports of the range, and the grouping codes of every
// report ("report|code"), shorter than an account.
struct TInformes {
    QList<TLineaInforme> Lineas;
    QSet<QString> Agrupaciones;
    bool EsAgrupacion(int Informe, const QString& Codigo) const
    {
        return Agrupaciones.contains(QString::number(Informe) + QLatin1Char('|') + Codigo.toUpper());
    }
};

TInformes LeerInformes(fw::db::TDbConnection& c, int Desde, int Hasta, int Digitos)
{
    TInformes r;
    c.ReadRows(QStringLiteral("SELECT NumeroInforme, CodigoAgrupacion, DatosAgrupacion FROM LINFORC "
                              "ORDER BY NumeroInforme, Linea"),
               {}, 3, [&](const QVariant* v) {
                   const int informe = v[0].toInt();
                   const QString agrupacion = v[1].toString().trimmed();
                   if (!agrupacion.isEmpty() && agrupacion.size() < Digitos)
                       r.Agrupaciones.insert(QString::number(informe) + QLatin1Char('|') + agrupacion.toUpper());
                   if (informe < Desde || informe > Hasta)
                       return;
                   TLineaInforme linea;
                   linea.Informe = informe;
                   // The items up to the first empty one.
                   for (const QString& e : v[2].toString().split(QLatin1Char(','))) {
                       const QString limpio = LimpiarElemento(e);
                       if (limpio.isEmpty())
                           break;
                       linea.Elementos << limpio;
                   }
                   r.Lineas << linea;
               });
    return r;
}

// The chart's codes: every one (upper case), and the postable ones sorted.
struct TPlanCuentas {
    QSet<QString> Codigos;
    QStringList Cuentas;
    QStringList Grupos;
    bool TieneCuentasBajo(const QString& Grupo) const
    {
        const QString g = Grupo.toUpper();
        const auto i = std::lower_bound(Cuentas.cbegin(), Cuentas.cend(), g);
        return i != Cuentas.cend() && i->startsWith(g);
    }
};

TPlanCuentas LeerPlanCuentas(fw::db::TDbConnection& c, int Digitos)
{
    TPlanCuentas p;
    c.ReadRows(QStringLiteral("SELECT Codigo FROM CUENTA ORDER BY Codigo"), {}, 1, [&](const QVariant* v) {
        const QString codigo = v[0].toString().trimmed();
        p.Codigos.insert(codigo.toUpper());
        if (codigo.size() < Digitos)
            p.Grupos << codigo;
        else
            p.Cuentas << codigo.toUpper();
    });
    std::sort(p.Cuentas.begin(), p.Cuentas.end());
    return p;
}

// The note markers taken out: the first "<Nota:" with the text up to its
// ">" (within 100 characters), then the first "</Nota:" likewise, until
// neither is found with its ">".
QString QuitarMarcasNotas(QString Texto)
{
    static const QString marcas[] = {QStringLiteral("<Nota:"), QStringLiteral("</Nota:")};
    for (bool cambio = true; cambio;) {
        cambio = false;
        for (const QString& marca : marcas) {
            const qsizetype inicio = Texto.indexOf(marca);
            if (inicio < 0)
                continue;
            const qsizetype fin = Texto.indexOf(QLatin1Char('>'), inicio + marca.size());
            if (fin < 0 || fin >= inicio + marca.size() + 100)
                continue;
            Texto.remove(inicio, fin - inicio + 1);
            cambio = true;
        }
    }
    return Texto;
}

// A value written into RTF text: its backslashes and braces stay text, and
// a character beyond ASCII is written by its code (of the Windows code
// page, else its Unicode number).
QString TextoRTF(const QString& Valor)
{
    QString r;
    for (const QChar ch : Valor) {
        if (ch == u'\\' || ch == u'{' || ch == u'}') {
            r += QLatin1Char('\\');
            r += ch;
            continue;
        }
        if (ch.unicode() < 128) {
            r += ch;
            continue;
        }
        QByteArray byte;
        if (fw::CodificarWindows1252(QString(ch), byte) && byte.size() == 1)
            r += QStringLiteral("\\'") + QString::number(static_cast<uchar>(byte.at(0)), 16).rightJustified(2, u'0');
        else
            r += QStringLiteral("\\u") + QString::number(static_cast<qint16>(ch.unicode())) + QLatin1Char('?');
    }
    return r;
}

} // namespace tmdContabilidadMemoria

using namespace tmdContabilidadMemoria;

QString TMDContabilidad::GetListaGruposInformesNoDefinidosEnPC(int DesdeInforme, int HastaInforme)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return {};
    const TInformes informes = LeerInformes(*c, DesdeInforme, HastaInforme, fDigitosCuentas);
    const TPlanCuentas plan = LeerPlanCuentas(*c, fDigitosCuentas);
    QString lista;
    for (const TLineaInforme& l : informes.Lineas)
        for (const QString& e : l.Elementos)
            if (e.size() < fDigitosCuentas && !informes.EsAgrupacion(l.Informe, e)
                && !plan.Codigos.contains(e.toUpper()) && plan.TieneCuentasBajo(e))
                lista += e + QStringLiteral("\r\n");
    return lista;
}

QString TMDContabilidad::GetListaGruposPCNoUtilizadosEnInformes(int DesdeInforme, int HastaInforme)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return {};
    const TInformes informes = LeerInformes(*c, DesdeInforme, HastaInforme, fDigitosCuentas);
    QSet<QString> usados;
    for (const TLineaInforme& l : informes.Lineas)
        for (const QString& e : l.Elementos)
            if (!informes.EsAgrupacion(l.Informe, e))
                usados.insert(e.toUpper());
    QString lista;
    for (const QString& g : LeerPlanCuentas(*c, fDigitosCuentas).Grupos)
        if (!usados.contains(g.toUpper()))
            lista += g + QStringLiteral("\r\n");
    return lista;
}

bool TMDContabilidad::ImprimirDocumentoMemoria(const QString& FullPathDocumento, const QString& Parametros)
{
    const QString carpeta = ConfiguracionPrograma().DirectorioTemporal();
    QString documento = QDir(carpeta).filePath(QFileInfo(FullPathDocumento).fileName());
    // A template kept in the temporary folder itself is never overwritten.
    if (QFileInfo(documento).absoluteFilePath() == QFileInfo(FullPathDocumento).absoluteFilePath())
        documento = QDir(carpeta).filePath(QStringLiteral("Memoria_") + QFileInfo(FullPathDocumento).fileName());
    // The working file goes whatever happens.
    struct TBorrarAlSalir {
        QString Archivo;
        ~TBorrarAlSalir() { QFile::remove(Archivo); }
    } borrar{documento};
    try {
        if (carpeta.isEmpty())
            throw std::runtime_error("no hay carpeta temporal");
        QString texto = QuitarMarcasNotas(TfGENEINIC::GetTextFromRTFDocument(FullPathDocumento));
        for (const QString& linea : Parametros.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
            const qsizetype igual = linea.indexOf(QLatin1Char('='));
            if (igual <= 0)
                continue;
            texto.replace(linea.left(igual), TextoRTF(linea.mid(igual + 1)));
        }
        QFile::remove(documento);
        QFile salida(documento);
        if (!salida.open(QIODevice::WriteOnly) || salida.write(fw::CodificarWindows1252Sustituyendo(texto)) < 0)
            throw std::runtime_error(
                QStringLiteral("No se puede escribir %1: %2").arg(documento, salida.errorString()).toStdString());
        salida.close();
        return ModuloDatos && ModuloDatos->ImprimirDocumentoRTF(documento, QString());
    } catch (const std::exception& e) {
        MensajeAviso(QStringLiteral("¡No es posible imprimir el documento! Motivo: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

double TMDContabilidad::ValorAdquisicionBien(const QString& CodigoBien, const QDateTime& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    double valor = 0;
    bool primera = true;
    // The first row by date counts in full; later ones only as additions
    // (neither percentage nor amount of depreciation).
    c->ReadRows(QStringLiteral("SELECT Porcentaje, Importe, ValorInversion FROM HISTBIEN WHERE CodigoBien = ? AND "
                               "Fecha <= ? ORDER BY Fecha, Linea"),
                {CodigoBien, Fecha}, 3, [&](const QVariant* v) {
                    if (primera || (v[0].toDouble() == 0 && v[1].toDouble() == 0))
                        valor += v[2].toDouble();
                    primera = false;
                });
    return valor;
}

double TMDContabilidad::AmortizacionAcumuladaBien(const QString& CodigoBien, const QDateTime& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    return c->Scalar(QStringLiteral("SELECT SUM(Importe) FROM HISTBIEN WHERE CodigoBien = ? AND Fecha <= ?"),
                     {CodigoBien, Fecha})
        .toDouble();
}

QString TMDContabilidad::GetCodigoBienGrupo(const QString& CodigoBien)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return {};
    const QString codigo = CodigoBien.trimmed();
    for (qsizetype n = codigo.size() - 1; n >= 1; --n) {
        const QString grupo = codigo.left(n);
        if (!c->Scalar(QStringLiteral("SELECT Codigo FROM BIEN WHERE Codigo = ? AND EsBienGrupo = 'SI'"), {grupo})
                 .isNull())
            return grupo;
    }
    return {};
}
