// INI files on disk and INI-like texts of memo columns. The files are read
// and written by our own reader (platform/format/ArchivoINI.h), which keeps
// every line the user wrote; every call opens the file anew, so a value
// written is read back by the next call and nothing is cached.
#include "data/TModuloDatos.h"

#include "data/ConfiguracionPrograma.h"
#include "data/EditorRegistroINI.h"
#include "data/PuertaPantallas.h"
#include "helpers/Textos.h"
#include "platform/format/ArchivoINI.h"

#include <QDebug>
#include <QFontMetrics>
#include <QGuiApplication>

namespace {

const QString kCRLFIni = QStringLiteral("\r\n");

// The path of an INI file named by a caller: empty is the application INI
// file, a relative name lies in the working folder.
QString RutaArchivoINIModulo(const QString& NombreArchivoINI)
{
    return NombreArchivoINI.isEmpty() ? ConfiguracionPrograma().ArchivoINI()
                                      : ConfiguracionPrograma().RutaArchivo(NombreArchivoINI);
}

// The name of a Name=Value line (the whole line when it has no "=") and
// its value.
QString NombreLineaIni(const QString& Linea)
{
    const qsizetype igual = Linea.indexOf(u'=');
    return igual < 0 ? Linea : Linea.left(igual);
}

QString ValorLineaIni(const QString& Linea)
{
    const qsizetype igual = Linea.indexOf(u'=');
    return igual < 0 ? QString() : Linea.mid(igual + 1);
}

// The first line of Lineas that carries Nombre (compared without regard to
// case, nothing trimmed), or -1.
qsizetype IndiceNombreIni(const QString& Nombre, const QStringList& Lineas)
{
    for (qsizetype i = 0; i < Lineas.size(); ++i) {
        const qsizetype igual = Lineas[i].indexOf(u'=');
        if (igual >= 0 && QStringView(Lineas[i]).left(igual).compare(Nombre, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The allowed values of a multiple choice with the chosen ones marked "*":
// "ELLIPSIS_VALORES:A,B,C" with "A,C" chosen gives "ELLIPSIS_VALORES:A*,B,C*".
QString MarcarValoresElegidosIni(const QString& Opciones, const QString& Elegidos)
{
    static const QString marca = QStringLiteral("ELLIPSIS_VALORES:");
    const qsizetype p = Opciones.indexOf(marca);
    const QStringList elegidos = Elegidos.split(u',');
    QStringList permitidos = Opciones.mid(p + marca.size()).split(u',');
    for (QString& valor : permitidos)
        if (elegidos.contains(valor))
            valor += u'*';
    return Opciones.left(p + marca.size()) + permitidos.join(u',');
}

QString LineasConCRLFIni(const QStringList& Lineas)
{
    QString texto;
    for (const QString& l : Lineas)
        texto += l + kCRLFIni;
    return texto;
}

} // namespace

QString TModuloDatos::LeerValorArchivoINI(const QString& NombreArchivoINI, const QString& NombreCampo,
                                          const QString& ValorPorDefecto)
{
    fw::TArchivoINI archivo;
    QString valor;
    if (fw::TArchivoINI::CargarSiExiste(RutaArchivoINIModulo(NombreArchivoINI), archivo))
        ValorParametro(NombreCampo, archivo.Texto(), valor);
    return valor.isEmpty() ? ValorPorDefecto : valor;
}

QString TModuloDatos::LeerValorArchivoINI(const QString& NombreArchivoINI, const QString& NombreSeccion,
                                          const QString& NombreCampo, const QString& ValorPorDefecto)
{
    fw::TArchivoINI archivo;
    if (!fw::TArchivoINI::CargarSiExiste(RutaArchivoINIModulo(NombreArchivoINI), archivo))
        return ValorPorDefecto;
    const QString valor = archivo.Valor(NombreSeccion, NombreCampo);
    return valor.isEmpty() ? ValorPorDefecto : valor;
}

void TModuloDatos::GrabarValorArchivoINI(const QString& NombreArchivoINI, const QString& NombreSeccion,
                                         const QString& NombreCampo, const QString& Valor)
{
    const QString ruta = RutaArchivoINIModulo(NombreArchivoINI);
    fw::TArchivoINI archivo = fw::TArchivoINI::Cargar(ruta);
    // A new section starts after one blank line, so that sections stay
    // apart when the file is read by eye.
    if (!archivo.ExisteSeccion(NombreSeccion) && !archivo.TerminaEnLineaVacia())
        archivo.AgregarLineaVacia();
    archivo.SetValor(NombreSeccion, NombreCampo, Valor);
    archivo.Guardar(ruta);
}

QString TModuloDatos::NormalizarArchivoINI(const QString& Datos)
{
    QString texto = Datos;
    texto.replace(QStringLiteral("["), kCRLFIni + u'[');
    // One pass from the left without rescanning: four breaks in a row leave
    // three.
    texto.replace(kCRLFIni + kCRLFIni + kCRLFIni, kCRLFIni + kCRLFIni);
    if (texto.startsWith(kCRLFIni))
        texto.remove(0, kCRLFIni.size());
    return texto;
}

QString TModuloDatos::EditarRegistroINI(const QString& LineasRegistroINIPorDefecto, const QString& LineasRegistroINI,
                                        const QString& Titulo, const QString& TituloColumnas,
                                        const QString& OpcionesLineas, const QString& Parametros)
{
    // The default lines take the current values of the names they share
    // with the current lines; the names keep the default's spelling and
    // current lines of other names are dropped.
    QStringList lineas = LineasTexto(LineasRegistroINIPorDefecto);
    const QStringList actuales = LineasTexto(LineasRegistroINI);
    for (QString& linea : lineas) {
        if (!linea.contains(u'='))
            continue;
        const QString nombre = NombreLineaIni(linea);
        const qsizetype i = IndiceNombreIni(nombre, actuales);
        if (i >= 0)
            linea = nombre + u'=' + ValorLineaIni(actuales[i]);
    }

    QString formato, descripcion, accion;
    ValorParametro(QStringLiteral("Formato"), Parametros, formato);
    ValorParametro(QStringLiteral("Descripcion"), Parametros, descripcion);
    ValorParametro(QStringLiteral("Accion"), Parametros, accion);

    TDialogoRegistroINI dialogo;
    dialogo.Titulo = Titulo.isEmpty() ? QStringLiteral("Editor de Registro INI") : Titulo;
    ExtraerToken(0, TituloColumnas, QStringLiteral(";"), dialogo.TituloClave);
    ExtraerToken(1, TituloColumnas, QStringLiteral(";"), dialogo.TituloValor);
    dialogo.Descripcion = descripcion;
    if (!formato.isEmpty()) {
        dialogo.FormatoDado = true;
        int* coordenadas[] = {&dialogo.Izquierda, &dialogo.Arriba, &dialogo.Ancho, &dialogo.Alto};
        for (int i = 0; i < 4; ++i) {
            QString numero;
            ExtraerToken(i, formato, QStringLiteral(","), numero);
            bool ok = false;
            const int n = numero.trimmed().toInt(&ok);
            *coordenadas[i] = ok ? n : 0;
        }
    }

    QString opcionesDialogo = OpcionesLineas;
    for (const QString& linea : lineas) {
        TFilaRegistroINI fila;
        fila.Nombre = NombreLineaIni(linea);
        fila.Valor = ValorLineaIni(linea);
        QString opciones;
        ValorParametro(fila.Nombre, OpcionesLineas, opciones);
        if (opciones.contains(QStringLiteral("ELLIPSIS_VALORES:"))) {
            QString elegidos;
            ValorParametro(fila.Nombre, LineasRegistroINI, elegidos);
            AsignarValorTexto(fila.Nombre, MarcarValoresElegidosIni(opciones, elegidos), opcionesDialogo);
        }
        if (opciones.contains(QStringLiteral("ELLIPSIS"))) {
            fila.Tipo = TFilaRegistroINI::TTipoCelda::Boton;
        } else if (!opciones.isEmpty()) {
            fila.Tipo = TFilaRegistroINI::TTipoCelda::Lista;
            fila.Elementos = opciones.split(u',');
        }
        dialogo.Filas.append(fila);
    }
    dialogo.OpcionesLineas = opcionesDialogo;

    // The key column fits the widest name and two blanks, plus a margin.
    // Sizes are in Qt's device-independent pixels, which already follow the
    // screen's magnification.
    int ancho = 0;
    for (const TFilaRegistroINI& fila : std::as_const(dialogo.Filas)) {
        const QString medido = fila.Nombre + QStringLiteral("  ");
        // Without a graphical application there is no font to measure with.
        const int w =
            qGuiApp ? QFontMetrics(QGuiApplication::font()).horizontalAdvance(medido) : int(medido.size()) * 8;
        ancho = qMax(ancho, w);
    }
    dialogo.AnchoColumnaClave = ancho + 10;

    const bool aceptado = PuertaPantallas().PresentarRegistroINI(dialogo);

    if (aceptado) {
        QString resultado;
        for (const TFilaRegistroINI& fila : std::as_const(dialogo.Filas))
            resultado += fila.Nombre + u'=' + fila.Valor + kCRLFIni;
        return resultado;
    }
    if (accion == QStringLiteral("CancelacionEfectiva"))
        return QStringLiteral("Cancelada") + kCRLFIni;
    return LineasConCRLFIni(lineas);
}
