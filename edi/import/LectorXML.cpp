// The XML reader of a DELFOR and the look-up of its elements.
#include "edi/import/LectoresEDI.h"
#include "edi/import/LecturaComun.h"
#include "edi/module/TMDOdette.h"

#include <QXmlStreamReader>

bool TDocumentoXmlEDI::Leer(const QString& Texto, QString& Motivo)
{
    primeros.clear();
    Motivo.clear();
    // The declaration names the encoding of bytes, which these no longer are.
    QString texto = Texto;
    if (texto.startsWith(u'\xFEFF'))
        texto.remove(0, 1);
    const qsizetype inicio = texto.indexOf(QLatin1String("<?xml"));
    if (inicio >= 0 && texto.left(inicio).trimmed().isEmpty()) {
        const qsizetype fin = texto.indexOf(QLatin1String("?>"), inicio);
        if (fin > 0)
            texto.remove(0, fin + 2);
    }
    QXmlStreamReader lector(texto);
    QList<QString> abiertos; // names of the elements open, and whether each is the first of its name
    QList<bool> primerosAbiertos;
    while (!lector.atEnd()) {
        switch (lector.readNext()) {
        case QXmlStreamReader::DTD:
            Motivo = QStringLiteral("el documento declara una DTD");
            primeros.clear();
            return false;
        case QXmlStreamReader::EntityReference:
            Motivo = QStringLiteral("el documento usa una entidad no declarada");
            primeros.clear();
            return false;
        case QXmlStreamReader::StartElement: {
            const QString nombre = lector.qualifiedName().toString();
            const bool primero = !primeros.contains(nombre);
            if (primero) {
                TElemento e;
                for (const QXmlStreamAttribute& a : lector.attributes())
                    e.Atributos.insert(a.qualifiedName().toString(), a.value().toString());
                primeros.insert(nombre, e);
            }
            abiertos << nombre;
            primerosAbiertos << primero;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!abiertos.isEmpty()) {
                abiertos.removeLast();
                primerosAbiertos.removeLast();
            }
            break;
        case QXmlStreamReader::Characters:
            if (!abiertos.isEmpty() && primerosAbiertos.last() && !lector.isWhitespace())
                primeros[abiertos.last()].Texto += lector.text();
            break;
        default:
            break;
        }
    }
    if (lector.hasError()) {
        Motivo = QStringLiteral("línea %1, columna %2: %3")
                     .arg(lector.lineNumber())
                     .arg(lector.columnNumber())
                     .arg(lector.errorString());
        primeros.clear();
        return false;
    }
    return true;
}

QString TDocumentoXmlEDI::Valor(const QString& Nombre, const QString& Atributo) const
{
    const auto it = primeros.constFind(Nombre);
    if (it == primeros.constEnd())
        return QString();
    if (Atributo.isEmpty() || Atributo == QLatin1String("Texto"))
        return it->Texto;
    return it->Atributos.value(Atributo);
}

int NumerarRepeticionXML(QString& Texto, const QString& Nombre, bool PorAtributo)
{
    const QString fin = PorAtributo ? QStringLiteral(" ") : QStringLiteral(">");
    const QString apertura = u'<' + Nombre + fin;
    const QString cierre = QStringLiteral("</") + Nombre + fin;
    int k = 0;
    for (qsizetype desde = 0;;) {
        const qsizetype i = Texto.indexOf(apertura, desde);
        if (i < 0)
            break;
        ++k;
        const QString numerado = u'<' + Nombre + QString::number(k) + fin;
        Texto.replace(i, apertura.size(), numerado);
        desde = i + numerado.size();
        const qsizetype j = Texto.indexOf(cierre, desde);
        if (j >= 0)
            Texto.replace(j, cierre.size(), QStringLiteral("</") + Nombre + QString::number(k) + fin);
    }
    return k;
}

bool LeerProgramasXML(const QString& Texto, const TInstruccionesEDI& Instrucciones, IGrabadorProgramasEDI& Grabador,
                      const QString& NombreArchivo, const QString& CodigoCliente, QString& Resultado, QString& Motivo)
{
    using TTipo = TLineaInstruccionEDI::TTipo;
    Resultado.clear();
    QString texto = Texto;
    TDocumentoXmlEDI documento;
    // A text that does not read is refused before anything is recorded.
    if (!documento.Leer(texto, Motivo)) {
        Grabador.Terminar();
        return false;
    }
    bool leido = true;
    QString atributo, numero, tipoMensaje, suPedido, codigoAlternativo, codigoEAN, puntoDescarga;
    QDate fechaMensaje, fechaUltimoAlbaran;
    int ultimoAlbaran = 0, repeticiones = 0;
    double cantidadUltimoAlbaran = 0;
    QStringList cantidades, fechas, numeros;
    const auto valor = [&](const QString& Nombre) {
        if (!leido)
            leido = documento.Leer(texto, Motivo);
        return documento.Valor(Nombre, atributo);
    };
    TSeccionEDI seccion = TSeccionEDI::Ninguna;
    for (const TLineaInstruccionEDI& ins : Instrucciones.Lineas) {
        if (ins.Tipo == TTipo::Seccion) {
            seccion = ins.Seccion;
            continue;
        }
        if (ins.Tipo != TTipo::Mapeo)
            continue;
        const QString& campo = ins.Campo;
        if (seccion == TSeccionEDI::LineasPie) {
            for (qsizetype i = 0; i < cantidades.size(); ++i) {
                const double cantidad = TMDOdette::NumeroEDI(cantidades[i]);
                const QDate fecha =
                    i < fechas.size() && !fechas[i].isEmpty() ? TMDOdette::FechaTextoEDI(fechas[i]) : QDate();
                if (cantidad == 0 || !fecha.isValid())
                    continue;
                TLineaProgramaEDI L;
                L.NombreArchivo = NombreArchivo;
                L.NumeroMensaje = numero;
                L.CodigoCliente = CodigoCliente;
                L.FechaMensaje = fechaMensaje;
                L.TipoMensaje = tipoMensaje;
                L.PuntoDescarga = puntoDescarga;
                L.SuPedido = suPedido;
                L.CodigoAlternativo = codigoAlternativo;
                L.CodigoEAN = codigoEAN;
                L.UltimoAlbaran = ultimoAlbaran;
                L.Cantidad = cantidad;
                L.CantidadUltimoAlbaran = cantidadUltimoAlbaran;
                L.FechaEntrega = fecha;
                L.FechaUltimoAlbaran = fechaUltimoAlbaran;
                RegistrarLineaLeida(Grabador, L, numeros);
            }
            continue;
        }
        if (ins.Valor.isEmpty())
            continue;
        switch (seccion) {
        case TSeccionEDI::Sistema:
            if (campo == QLatin1String("TipoAtributo")) {
                atributo = ins.Valor;
            } else if (campo == QLatin1String("Repeticion")) {
                repeticiones =
                    NumerarRepeticionXML(texto, ins.Valor, !atributo.isEmpty() && atributo != QLatin1String("Texto"));
                leido = false;
            }
            break;
        case TSeccionEDI::Cabecera:
            if (campo == QLatin1String("NumeroMensaje")) {
                numero = Grabador.IniciarMensaje(valor(ins.Valor));
                fechaMensaje = QDate();
            } else if (campo == QLatin1String("FechaMensaje")) {
                fechaMensaje = TMDOdette::FechaCampoEDI(valor(ins.Valor));
            } else if (campo == QLatin1String("FormatoMensaje")) {
                tipoMensaje = valor(ins.Valor);
            }
            break;
        case TSeccionEDI::LineasCabecera:
            if (campo == QLatin1String("CodigoAlternativo"))
                codigoAlternativo = valor(ins.Valor);
            else if (campo == QLatin1String("CodigoEAN"))
                codigoEAN = valor(ins.Valor);
            else if (campo == QLatin1String("SuPedido"))
                suPedido = valor(ins.Valor);
            else if (campo == QLatin1String("PuntoDescarga"))
                puntoDescarga = valor(ins.Valor);
            else if (campo == QLatin1String("UltimoAlbaran"))
                ultimoAlbaran = EnteroEDI(valor(ins.Valor));
            else if (campo == QLatin1String("CantidadUltimoAlbaran"))
                cantidadUltimoAlbaran = TMDOdette::NumeroEDI(valor(ins.Valor));
            else if (campo == QLatin1String("FechaUltimoAlbaran"))
                fechaUltimoAlbaran = TMDOdette::FechaCampoEDI(valor(ins.Valor));
            break;
        case TSeccionEDI::LineasLineas:
            if (campo != QLatin1String("Cantidad") && campo != QLatin1String("FechaEntrega"))
                break;
            for (int i = 1; i <= repeticiones; ++i) {
                const QString v = valor(ins.Valor + QString::number(i));
                if (campo == QLatin1String("Cantidad")) {
                    cantidades << TMDOdette::TextoNumeroEDI(v);
                } else {
                    QString f = v;
                    fechas << f.remove(u'-').remove(u'/');
                }
            }
            break;
        default:
            break;
        }
    }
    Grabador.Terminar();
    Resultado = numeros.join(QStringLiteral("\r\n"));
    return true;
}
