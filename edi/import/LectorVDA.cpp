// The VDA 4905 reader.
#include "common/services/SemanasCalendario.h"
#include "edi/import/LectoresEDI.h"
#include "edi/import/LecturaComun.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Fechas.h"

#include <array>

namespace {

// An instruction for the slots carries a position and a length for each one, so up to sixteen
// numbers are read from it.
constexpr int kHuecosVDA = 8;

QString Subcadena(const QString& Registro, int Posicion, int Largo)
{
    // Positions count from 1: position 6 and length 3 of "51101ABC" give "ABC". A slot the
    // configuration does not define arrives as 0 and 0 and gives an empty text; a record that is
    // too short gives what it has.
    if (Posicion < 1 || Largo < 1)
        return QString();
    return SinBlancosFinalesEDI(Registro.mid(Posicion - 1, Largo));
}

// The state of a run of the VDA reader. A message starts its values from
// nothing at the record that gives its number, an article (the record that
// gives its code, the code left out as well as given) its article values;
// the call-off slots are those of one record, recorded once the whole
// record is read. A value left out is absent, never the one of the message,
// the article or the record before.
struct TEstadoVDA {
    QStringList numeros;
    // The message's, and what it gives before its first article.
    QString numero, tipoMensaje, suPedido, puntoDescarga;
    QDate fechaMensaje;
    // Decides whether an order reference or unloading point belongs to the message or to the
    // article.
    bool conArticulo = false;
    // The article's.
    QString codigoAlternativo, codigoEAN, suPedidoArticulo, puntoArticulo, cantidadTotal;
    TUltimoAlbaranEDI ultimo;

    void NuevoMensaje()
    {
        // Starting from a fresh object resets every value but the recorded numbers, which are the
        // answer of the whole run.
        TEstadoVDA nuevo;
        nuevo.numeros = numeros;
        *this = nuevo;
    }
    // The message's order reference and unloading point are left alone, since they serve the
    // article when it gives none of its own.
    void NuevoArticulo()
    {
        codigoAlternativo.clear();
        codigoEAN.clear();
        suPedidoArticulo.clear();
        puntoArticulo.clear();
        cantidadTotal.clear();
        ultimo = TUltimoAlbaranEDI();
        conArticulo = true;
    }
};

// The call-off slots of one record.
struct THuecosVDA {
    // Slot s has the same index in all the arrays. The object is made anew for each record, so no
    // slot reaches the next one.
    std::array<double, kHuecosVDA> cantidades{};
    std::array<bool, kHuecosVDA> sinCantidad{}; // the quantity its configuration reads is left out
    std::array<QDate, kHuecosVDA> fechas{};
    std::array<QString, kHuecosVDA> tipos{};
    std::array<bool, kHuecosVDA> fechaLeida{}; // read after the slot's quantity
    std::array<QDate, kHuecosVDA> fechasSinCantidad{}; // a date given where no quantity is read
    std::array<QString, kHuecosVDA> tiposSinCantidad{};
    // conCantidad tells that a quantity instruction matched the record, leido that a quantity or
    // date instruction did.
    bool conCantidad = false, leido = false;
};

} // namespace

QDate FechaHuecoVDA(const QString& Valor, QString& Tipo)
{
    // Reads a slot's date text in one of four ways: a type marker, a full date, a month, or a
    // week. Tipo is cleared first, so it is filled only for a marker; the date is null for a
    // marker and for a week out of range.
    QString t = Valor;
    t.remove(u'-').remove(u'/');
    Tipo.clear();
    // "333333" gives type "3" and no date; grabarHuecos then uses the message's date.
    if (t == QLatin1String("333333") || t == QLatin1String("444444")) {
        Tipo = t.left(1);
        return QDate();
    }
    if (t.size() != 6)
        return TMDOdette::FechaTextoEDI(t);
    const QString mes = t.mid(2, 2), dia = t.mid(4, 2);
    if (mes != QLatin1String("00") && dia != QLatin1String("00"))
        return TMDOdette::FechaTextoEDI(t);
    // Day "00" means a whole month: "240200" is read as "240201", and FechaFinMes turns that into
    // the date answered.
    if (mes != QLatin1String("00")) {
        const QDate primero = TMDOdette::FechaTextoEDI(t.left(4) + QStringLiteral("01"));
        return primero.isValid() ? FechaFinMes(QDateTime(primero, QTime(0, 0))).date() : QDate();
    }
    bool okAnio = false, okSemana = false;
    const int anio = t.left(2).toInt(&okAnio);
    // Month "00" means that the last two digits are a week: "240017" is week 17 of year 24.
    // "000000" ends here as week 0 and gives no date.
    const int semana = dia.toInt(&okSemana);
    if (!okAnio || !okSemana || semana < 1 || semana > 53)
        return QDate();
    return FechaSemana(AnyoCuatroDigitos(anio), semana, 5).date();
}

QStringList RegistrosVDA(const QStringList& Lineas)
{
    // A file with line breaks already has one record per line. A single line is cut at the fixed
    // record length; its last piece may be shorter, and an empty line gives no record.
    if (Lineas.size() != 1)
        return Lineas;
    QStringList registros;
    const QString& linea = Lineas.first();
    for (qsizetype i = 0; i < linea.size(); i += kLargoRegistroVDA)
        registros << linea.mid(i, kLargoRegistroVDA);
    return registros;
}

QString LeerProgramasVDA(const QStringList& LineasArchivo, const TInstruccionesEDI& Instrucciones,
                         IGrabadorProgramasEDI& Grabador, const QString& NombreArchivo, const QString& CodigoCliente)
{
    using TTipo = TLineaInstruccionEDI::TTipo;
    // Has the section of each instruction under the same index, so that empieza can look at them
    // without walking the section lines.
    const QList<TSeccionEDI> secciones = SeccionesInstrucciones(Instrucciones);
    const auto esMapeo = [](const TLineaInstruccionEDI& Ins, const QString& Registro) {
        return Ins.Tipo == TTipo::Mapeo && !Ins.Valor.isEmpty() && Registro.startsWith(Ins.Etiqueta);
    };
    // Whether the record begins a message or an article.
    const auto empieza = [&](const QString& Registro, TSeccionEDI Seccion, auto EsCampo) {
        // Looks at the tag and not at the value, so a record whose code or number is blank still
        // begins its article or message.
        for (qsizetype i = 0; i < Instrucciones.Lineas.size(); ++i)
            if (secciones[i] == Seccion && EsCampo(Instrucciones.Lineas[i].Campo)
                && esMapeo(Instrucciones.Lineas[i], Registro))
                return true;
        return false;
    };

    TEstadoVDA E;
    // Fills the common values once and reuses the same line for all slots, so each branch sets
    // quantity, type and date anew. A slot written with quantity 0 and a date matches no branch
    // and is passed over in silence: it is a given 0, not a missing quantity.
    const auto grabarHuecos = [&](const THuecosVDA& H) {
        TLineaProgramaEDI L;
        DatosMensajeLinea(L, NombreArchivo, CodigoCliente, E.numero, E.fechaMensaje, E.tipoMensaje);
        L.PuntoDescarga = E.puntoArticulo.isEmpty() ? E.puntoDescarga : E.puntoArticulo;
        L.SuPedido = E.suPedidoArticulo.isEmpty() ? E.suPedido : E.suPedidoArticulo;
        L.CodigoAlternativo = E.codigoAlternativo;
        L.CodigoEAN = E.codigoEAN;
        L.CantidadTotalSuministrada = E.cantidadTotal;
        E.ultimo.Poner(L);
        for (int s = 0; s < kHuecosVDA; ++s) {
            if (H.cantidades[s] != 0 && (H.fechas[s].isValid() || !H.tipos[s].isEmpty())) {
                L.Cantidad = H.cantidades[s];
                L.TipoEntrega = H.tipos[s];
                // A slot with a type has no date of its own and takes the message's.
                L.FechaEntrega = H.tipos[s].isEmpty() ? H.fechas[s] : E.fechaMensaje;
                RegistrarLineaLeida(Grabador, L, E.numeros);
            } else if (H.cantidades[s] != 0 && H.fechaLeida[s]) {
                // The quantity is there and a date field was read, but it gave neither date nor
                // type: the slot is told, not recorded.
                L.Cantidad = H.cantidades[s];
                L.TipoEntrega.clear();
                L.FechaEntrega = QDate();
                AvisarLineaSinFecha(L);
            } else if ((!H.conCantidad || H.sinCantidad[s])
                       && (H.fechasSinCantidad[s].isValid() || !H.tiposSinCantidad[s].isEmpty())) {
                // A call-off whose quantity is left out is not one of 0.
                L.Cantidad = 0;
                L.TipoEntrega = H.tiposSinCantidad[s];
                L.FechaEntrega = H.tiposSinCantidad[s].isEmpty() ? H.fechasSinCantidad[s] : E.fechaMensaje;
                AvisarLineaSinCantidad(L);
            }
        }
    };

    for (const QString& registro : RegistrosVDA(LineasArchivo)) {
        // Both tests run before any value of the record is stored, so the order of the
        // instructions cannot make a reset wipe them. The message goes first, because its reset
        // would undo the article's.
        if (empieza(registro, TSeccionEDI::Cabecera,
                    [](const QString& C) { return C == QLatin1String("NumeroMensaje"); }))
            E.NuevoMensaje();
        if (empieza(registro, TSeccionEDI::LineasCabecera, [](const QString& C) {
                return C == QLatin1String("CodigoAlternativo") || C == QLatin1String("CodigoEAN");
            }))
            E.NuevoArticulo();
        THuecosVDA H;
        for (qsizetype i = 0; i < Instrucciones.Lineas.size(); ++i) {
            const TLineaInstruccionEDI& ins = Instrucciones.Lineas[i];
            if (!esMapeo(ins, registro))
                continue;
            const QString& campo = ins.Campo;
            const TSeccionEDI seccion = secciones[i];
            if (seccion == TSeccionEDI::LineasLineas) {
                // The quantities and dates of the slots: a date is the
                // slot's once this record has given its quantity.
                const bool esCantidad = campo == QLatin1String("Cantidad");
                if (!esCantidad && campo != QLatin1String("FechaEntrega"))
                    continue;
                for (int s = 0; s < kHuecosVDA; ++s) {
                    // The numbers go in pairs: the second slot (s = 1) takes its position from
                    // number 2 and its length from number 3, counted from 0.
                    const int posicion = ins.Numeros.value(2 * s), largo = ins.Numeros.value(2 * s + 1);
                    const QString v = Subcadena(registro, posicion, largo);
                    if (esCantidad) {
                        H.cantidades[s] = TMDOdette::NumeroEDI(v);
                        // Tells a blank quantity from a written 0, and only for slots the
                        // configuration defines.
                        H.sinCantidad[s] = posicion >= 1 && largo >= 1 && v.trimmed().isEmpty();
                    } else if (H.cantidades[s] != 0) {
                        H.fechas[s] = FechaHuecoVDA(v, H.tipos[s]);
                        H.fechaLeida[s] = posicion >= 1 && largo >= 1;
                    } else {
                        // Kept apart from the slot's dates; grabarHuecos uses it only to tell of a
                        // call-off whose quantity is missing.
                        H.fechasSinCantidad[s] = FechaHuecoVDA(v, H.tiposSinCantidad[s]);
                    }
                }
                H.conCantidad = H.conCantidad || esCantidad;
                H.leido = true;
                continue;
            }
            // Outside the slots an instruction has one position and one length.
            const QString valor = Subcadena(registro, ins.Numeros.value(0), ins.Numeros.value(1));
            if (seccion == TSeccionEDI::LineasCabecera
                && (campo == QLatin1String("CodigoAlternativo") || campo == QLatin1String("CodigoEAN"))) {
                (campo == QLatin1String("CodigoEAN") ? E.codigoEAN : E.codigoAlternativo) = valor;
                continue;
            }
            // From here on an empty value leaves the state as it is; the article codes are stored
            // above even when empty.
            if (valor.isEmpty())
                continue;
            switch (seccion) {
            case TSeccionEDI::Cabecera:
                // The state was already reset for this record, so a blank number leaves the
                // message without one. Otherwise the recorder's answer is used, which may differ
                // from the file's number.
                if (campo == QLatin1String("NumeroMensaje"))
                    E.numero = Grabador.IniciarMensaje(valor);
                else if (campo == QLatin1String("FechaMensaje"))
                    E.fechaMensaje = TMDOdette::FechaCampoEDI(valor);
                else if (campo == QLatin1String("FormatoMensaje"))
                    E.tipoMensaje = valor;
                break;
            case TSeccionEDI::LineasCabecera:
                // Before the message's first article a value is the
                // message's; after it, that article's.
                if (campo == QLatin1String("SuPedido")) {
                    (E.conArticulo ? E.suPedidoArticulo : E.suPedido) = valor;
                } else if (campo == QLatin1String("PuntoDescarga")) {
                    (E.conArticulo ? E.puntoArticulo : E.puntoDescarga) = valor;
                } else if (campo == QLatin1String("CantidadTotalSuministrada")) {
                    E.cantidadTotal = TMDOdette::TextoNumeroEDI(valor);
                    // The article code in the name keeps the totals of a message's articles apart,
                    // so the code's instruction has to come before the total's.
                    Grabador.GrabarOtrosDatos(
                        E.numero, QStringLiteral("CantidadTotalSuministrada ") + E.codigoAlternativo, E.cantidadTotal);
                } else {
                    E.ultimo.Leer(campo, valor);
                }
                break;
            case TSeccionEDI::LineasPie:
                if (campo == QLatin1String("CantidadTotalSuministrada")) {
                    E.cantidadTotal = TMDOdette::TextoNumeroEDI(valor);
                    // In the foot the total goes under a name without the article code, unlike the
                    // one of the article's header.
                    Grabador.GrabarOtrosDatos(E.numero, QStringLiteral("CantidadTotalSuministrada"), E.cantidadTotal);
                } else if (!E.ultimo.Leer(campo, valor)) {
                    break;
                }
                // Reached after each foot field that is taken, so an article can send several
                // updates, each with what is known by then.
                if (E.ultimo.Dado())
                    Grabador.ActualizarUltimoAlbaran(CodigoCliente, E.codigoAlternativo, E.ultimo.Numero,
                                                     E.ultimo.Fecha, E.ultimo.Cantidad);
                break;
            default:
                break;
            }
        }
        // Waits for the whole record, because a quantity and its date come from different
        // instructions and a reference may follow them.
        if (H.leido)
            grabarHuecos(H);
    }
    Grabador.Terminar();
    return E.numeros.join(QStringLiteral("\r\n"));
}
