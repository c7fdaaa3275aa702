// The invoice listing: the reading of a selection and the header row of an
// invoice, which the templates print in their header, footer and total
// sections and from which the engine takes the template (CodigoImpreso)
// and the copies (NumeroCopias).
#include "accounting/TMDContabilidad.h"
#include "data/TModuloDatos.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfFACTLFAC_Datos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

namespace tfFactLfacCabecera {

const QString kCrLfCabeceraFactura = QStringLiteral("\r\n");

// A rate as the templates print it: "21%"; empty for 0.
QString TextoPorcentaje(double Tasa)
{
    return Tasa == 0 ? QString() : fw::NumeroGeneralRegional(Tasa) + u'%';
}

// The values of a column of rows, each once, in their order.
template <class T> QVariantList Distintos(const QList<TFilaListado>& Filas, const char* Campo)
{
    // The set answers "seen before?" while the list keeps the order of first appearance, which a
    // set alone would lose. Numbers 5, 3, 5 come back as 5, 3. Texts are trimmed before the
    // comparison, so "A1" and "A1 " count as one value.
    QVariantList r;
    QSet<T> vistos;
    for (const TFilaListado& f : Filas) {
        T v;
        // The type given to the template chooses how the column is read: int reads a number, and
        // another type goes through the text branch.
        if constexpr (std::is_same_v<T, int>)
            v = f.Entero(QLatin1String(Campo));
        else
            v = f.Texto(QLatin1String(Campo)).trimmed();
        if (!vistos.contains(v)) {
            vistos.insert(v);
            r << v;
        }
    }
    return r;
}

// A whole small table of codes and names, read once.
void LeerNombres(const char* Tabla, const QStringList& Campos, QHash<QString, QString>& Nombres)
{
    // Several tables share the one hash, so the key carries table, column and code, as in
    // "AGENTE|Nombre|7". Nombre() below builds the same key; the two must change together or the
    // lookups come back empty.
    QStringList columnas{QStringLiteral("Codigo")};
    columnas += Campos;
    for (const TFilaListado& f :
         TfListadoImpreso::Filas(columnas, QStringLiteral("FROM ") + QLatin1String(Tabla), {}))
        for (const QString& c : Campos)
            Nombres.insert(QLatin1String(Tabla) + u'|' + c + u'|' + f.Texto(QStringLiteral("Codigo")).trimmed(),
                           f.Texto(c));
}

QString Nombre(const TfFACTLFAC::TDatosSeleccion& Datos, const char* Tabla, const char* Campo, const QVariant& Codigo)
{
    // The code goes through a number, so a null or unreadable one is looked up as 0. A key that is
    // not in the hash gives an empty string, which prints as a blank name and raises no error.
    return Datos.Nombres.value(QLatin1String(Tabla) + u'|' + QLatin1String(Campo) + u'|'
                               + QString::number(Codigo.toLongLong()));
}

// One row of a table as it is, whatever its columns (the bank of a
// company's own account).
TFilaListado FilaEntera(const QString& Sentencia, const QVariantList& Valores)
{
    // The row comes back empty when there is no connection or nothing is found; callers then read
    // blank values from it.
    TFilaListado r;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return r;
    QStringList nombres;
    // The first callback collects the column names and the second pairs them with the values by
    // position, so the names have to arrive before the row does.
    c->ReadResult(
        Sentencia, Valores,
        [&](const QList<fw::db::TColumnInfo>& Columnas) {
            for (const fw::db::TColumnInfo& i : Columnas)
                nombres << i.Name;
        },
        [&](const QVariant* v) {
            for (int i = 0; i < nombres.size(); ++i)
                r.Poner(nombres.at(i), v[i]);
        });
    return r;
}

} // namespace tfFactLfacCabecera

using namespace tfFactLfacCabecera;
using namespace tfFactLfac;

void TfFACTLFAC::LeerDatosSeleccion(const QList<TFilaListado>& Facturas, TDatosSeleccion& Datos) const
{
    // The selection is kept because EfectosFactura later reads the bills of a whole company in one
    // go and needs the numbers of the other invoices as well as the one it is called for.
    Datos.Facturas = Facturas;
    Datos.CaracterSeparadorCRLF = TMDFacturacion::ParametroGeneral("CaracterSeparadorCRLF");
    Datos.TicketBAI = TMDFacturacion::ParametroGeneral("TieneTicketBAI") == QLatin1String("SI");
    Datos.VRQ = TMDFacturacion::ParametroGeneral("TieneVRQ") == QLatin1String("SI");
    // The value is trimmed because it is later compared exactly with "SI" and with "NO". These are
    // two separate tests in CabeceraFactura, so an empty setting satisfies neither of them.
    Datos.GestionEfectosNegativos =
        Fila({QStringLiteral("GestionEfectosNegativos")}, QStringLiteral("FROM PARAEFEC ORDER BY IdRegistro"), {})
            .Texto(QStringLiteral("GestionEfectosNegativos"))
            .trimmed();
    Datos.NombreEmpresaSCRAP = TMDFacturacion::Parametro(QStringLiteral("NombreEmpresaSCRAP"));
    Datos.NumeroRegistroSCRAP = TMDFacturacion::Parametro(QStringLiteral("NumeroRegistroSCRAP"));
    Datos.ModalidadSCRAP = TMDFacturacion::Parametro(QStringLiteral("ModalidadSCRAP"));

    LeerNombres("AGENTE", {QStringLiteral("Nombre")}, Datos.Nombres);
    LeerNombres("RESPCTA", {QStringLiteral("Nombre")}, Datos.Nombres);
    LeerNombres("MONEDA", {QStringLiteral("Descripcion"), QStringLiteral("Abreviatura")}, Datos.Nombres);
    LeerNombres("TRANSPRT", {QStringLiteral("Nombre")}, Datos.Nombres);
    for (const TFilaListado& f :
         Filas({QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("DomiciliacionFactura"),
                QStringLiteral("VencimientosFactura")},
               QStringLiteral("FROM FPAGO"), {}))
        Datos.FormasPago.insert(f.Entero(QStringLiteral("Codigo")), f);
    // The base currency's names are looked up in Datos.Nombres, so this has to stay after the
    // reading of MONEDA above; earlier, both texts would be empty.
    const QVariant base = TMDFacturacion::ParametroGeneral("CodigoMonedaBase").toInt();
    Datos.DescripcionMonedaBase = Nombre(Datos, "MONEDA", "Descripcion", base);
    Datos.AbreviaturaMonedaBase = Nombre(Datos, "MONEDA", "Abreviatura", base);

    // Each invoice number has to appear once: a number repeated in two blocks would have its lines
    // read and appended twice.
    const QVariantList numeros = Distintos<int>(Facturas, "NumeroFactura");
    // This order decides more than the printing of the lines: the first line read names the note
    // whose transport and observations go into the header. With note 12 dated 3 May and note 15
    // dated 1 May, the box ticked puts note 15 first, and unticked note 12.
    const QString orden = OrdenarAlbaranesPorFecha->isChecked()
                              ? QStringLiteral(" ORDER BY L.NumeroFactura, A.Fecha, L.NumeroAlbaran, L.Linea")
                              : QStringLiteral(" ORDER BY L.NumeroFactura, L.NumeroAlbaran, L.Linea");
    // The note lines, in the columns' order of TLineaFactura.
    QList<TLineaFactura> todas;
    fw::db::TDbConnection* conexion = TMDFacturacion::Conexion();
    PorBloques(numeros, [&](const QString& Lista, const QVariantList& Bloque) {
        if (!conexion)
            return;
        // The columns are copied by position into TLineaFactura, so this list must keep the order
        // and the number of its TCampo values. The inner join also drops a line whose note is not
        // in ALBARAN.
        conexion->ReadRows(
            QStringLiteral("SELECT L.NumeroFactura, L.NumeroAlbaran, L.Linea, L.CodigoArticulo, L.Descripcion, "
                           "L.DescripcionAmpliada, L.Version, L.NumeroLote, L.Cantidad, L.Cantidad2, L.Precio, L.Dto1, "
                           "L.Dto2, L.Dto3, L.Importe, L.PorcentajeIVA, L.NumeroBultos, L.NumeroRegistro, "
                           "L.LineaRegistro, L.NumeroMovimiento FROM LALBARAN L JOIN ALBARAN A ON A.NumeroAlbaran = "
                           "L.NumeroAlbaran WHERE L.NumeroFactura IN (")
                + Lista + u')' + orden,
            Bloque, TLineaFactura::NumeroCampos, [&](const QVariant* v) {
                TLineaFactura l;
                for (int i = 0; i < TLineaFactura::NumeroCampos; ++i)
                    l.Valores[size_t(i)] = v[i];
                todas << l;
            });
    });
    // Appending keeps the order of the query within each invoice, and CabeceraFactura relies on it
    // when it takes the first line.
    for (const TLineaFactura& l : todas)
        Datos.Lineas[l.Entero(TLineaFactura::NumeroFactura)] << l;
    // Gathers the distinct values of a line column for the lookups that follow. Numbers are
    // returned as integers and texts trimmed, so that they are bound with the kind of value the
    // column is compared with, and the trimmed article code matches the key used in
    // Datos.Articulos.
    const auto distintos = [&](TLineaFactura::TCampo Campo, bool Numero) {
        QVariantList r;
        QSet<QString> vistos;
        for (const TLineaFactura& l : std::as_const(todas)) {
            const QString clave = Numero ? QString::number(l.Entero(Campo)) : l.Texto(Campo).trimmed();
            if (!vistos.contains(clave)) {
                vistos.insert(clave);
                r << (Numero ? QVariant(l.Entero(Campo)) : QVariant(clave));
            }
        }
        return r;
    };

    PorBloques(distintos(TLineaFactura::NumeroAlbaran, true), [&](const QString& Lista, const QVariantList& Bloque) {
        for (const TFilaListado& a :
             LeerFilas({QStringLiteral("NumeroAlbaran"), QStringLiteral("Fecha"), QStringLiteral("CodigoCliente"),
                    QStringLiteral("CodigoMoneda"), QStringLiteral("CodigoTransporte"), QStringLiteral("SuPedido"),
                    QStringLiteral("TipoEmbalaje"), QStringLiteral("TipoPortes"), QStringLiteral("Observaciones"),
                    QStringLiteral("Incoterms"), QStringLiteral("CodigoDireccionEnvio"),
                    QStringLiteral("NumeroBultos"), QStringLiteral("PesoNeto"), QStringLiteral("PesoBruto")},
                   QStringLiteral("FROM ALBARAN WHERE NumeroAlbaran IN (") + Lista + u')', Bloque))
        {
            // The note's date read once, for its header and all its lines.
            TFilaListado nota = a;
            // The date is stored already converted because CabeceraFactura takes it with
            // toDateTime() to find the latest one, and would get an invalid date from a raw text
            // it could not parse.
            nota.Poner(QStringLiteral("Fecha"), a.Fecha(QStringLiteral("Fecha")));
            Datos.Albaranes.insert(a.Entero(QStringLiteral("NumeroAlbaran")), nota);
        }
    });
    // The notes' customers too (their language names the notes' headings).
    {
        QVariantList faltan;
        // Customers already in Datos.Clientes are left as they are, and the test on faltan asks
        // for a customer once even when several notes are theirs.
        for (const TFilaListado& a : std::as_const(Datos.Albaranes)) {
            const int c = a.Entero(QStringLiteral("CodigoCliente"));
            if (!Datos.Clientes.contains(c) && !faltan.contains(c))
                faltan << c;
        }
        PorBloques(faltan, [&](const QString& Lista, const QVariantList& Bloque) {
            // Instrucciones has to be among these columns, since the header takes the template,
            // the heading configuration and the component option from it.
            for (const TFilaListado& c :
                 LeerFilas({QStringLiteral("Codigo"), QStringLiteral("CIF"), QStringLiteral("CopiasFactura"),
                        QStringLiteral("CodigoProveedor"), QStringLiteral("Instrucciones"), QStringLiteral("Idioma")},
                       QStringLiteral("FROM CLIENTE WHERE Codigo IN (") + Lista + u')', Bloque))
                Datos.Clientes.insert(c.Entero(QStringLiteral("Codigo")), c);
        });
    }
    PorBloques(distintos(TLineaFactura::CodigoArticulo, false), [&](const QString& Lista, const QVariantList& Bloque) {
        for (const TFilaListado& a :
             LeerFilas({QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("CodigoAlternativo"),
                    QStringLiteral("CodigoMercancia"), QStringLiteral("ControlNumerosSerie")},
                   QStringLiteral("FROM ARTICULO WHERE Codigo IN (") + Lista + u')', Bloque))
            Datos.Articulos.insert(a.Texto(QStringLiteral("Codigo")).trimmed(), a);
    });
    QVariantList pedidos = distintos(TLineaFactura::NumeroRegistro, true);
    // A line with NumeroRegistro 0 has no order to look up. The removal works on equal integers,
    // which is what the helper returns for a number column.
    pedidos.removeAll(QVariant(0));
    PorBloques(pedidos, [&](const QString& Lista, const QVariantList& Bloque) {
        for (const TFilaListado& p :
             LeerFilas({QStringLiteral("NumeroRegistro"), QStringLiteral("SuPedido"), QStringLiteral("Fecha"),
                    QStringLiteral("NumeroRegistroWeb")},
                   QStringLiteral("FROM PEDIDO WHERE NumeroRegistro IN (") + Lista + u')', Bloque))
            Datos.Pedidos.insert(p.Entero(QStringLiteral("NumeroRegistro")), p);
    });
    // Two invoice numbers meet here: NumeroFacturaReal is the sales invoice being listed and
    // NumeroFactura the works invoice taken into it. The lines are grouped by the first, so
    // several works invoices can end up in one sales invoice, one after the other by their own
    // numbers.
    PorBloques(numeros, [&](const QString& Lista, const QVariantList& Bloque) {
        for (const TFilaListado& l :
             LeerFilas({QStringLiteral("F.NumeroFacturaReal"), QStringLiteral("L.NumeroFactura"),
                    QStringLiteral("L.Linea"), QStringLiteral("L.CodigoObra"), QStringLiteral("L.CodigoCapitulo"),
                    QStringLiteral("L.CodigoPartida"), QStringLiteral("L.LineaPartida"),
                    QStringLiteral("L.Descripcion"), QStringLiteral("L.DescripcionAmpliada"),
                    QStringLiteral("L.Cantidad"), QStringLiteral("L.Unidad"), QStringLiteral("L.Precio"),
                    QStringLiteral("L.Dto1"), QStringLiteral("L.Importe")},
                   QStringLiteral("FROM LFACTROB L JOIN FACTROB F ON F.NumeroFactura = L.NumeroFactura WHERE "
                                  "F.NumeroFacturaReal <> 0 AND F.NumeroFacturaReal IN (")
                       + Lista + QStringLiteral(") ORDER BY F.NumeroFacturaReal, L.NumeroFactura, L.Linea"),
                   Bloque))
            Datos.LineasObra[l.Entero(QStringLiteral("NumeroFacturaReal"))] << l;
    });
    if (Datos.VRQ) {
        // ClaveTabla is compared as text, so the invoice numbers are turned into text before they
        // are bound. Number 1250 is sought as "1250".
        QVariantList claves;
        for (const QVariant& n : numeros)
            claves << QString::number(n.toLongLong());
        PorBloques(claves, [&](const QString& Lista, const QVariantList& Bloque) {
            // The two fixed values come before the block because their placeholders stand before
            // the IN list in the statement; binding follows that order.
            QVariantList valores{QStringLiteral("FACTURA"), QStringLiteral("urlQR")};
            valores += Bloque;
            for (const TFilaListado& u :
                 LeerFilas({QStringLiteral("ClaveTabla"), QStringLiteral("Ubicacion")},
                       QStringLiteral("FROM VARUZUZO WHERE NombreTabla = ? AND Nombre = ? AND ClaveTabla IN (") + Lista
                           + u')',
                       valores))
                Datos.UrlQR.insert(u.Texto(QStringLiteral("ClaveTabla")).trimmed().toInt(),
                                   u.Texto(QStringLiteral("Ubicacion")));
        });
    }
}

bool TfFACTLFAC::EfectosFactura(const TFilaListado& Factura, const QString& Tabla, TDatosSeleccion& Datos,
                                QList<TFilaListado>& Efectos) const
{
    // The result of a reading is kept under company and table, as in "3|COBRO". The first invoice
    // of that pair reads the bills for the whole selection and later ones filter what is already
    // in memory.
    const int empresa = Factura.Entero(QStringLiteral("EmpresaContable"));
    const QString clave = QString::number(empresa) + u'|' + Tabla;
    // The year of an invoice comes from the accounting module, whose financial year need not be
    // the calendar one; without the module the calendar year of the date is used.
    const auto ejercicio = [](const TFilaListado& f) {
        const QDateTime fecha = f.Fecha(QStringLiteral("Fecha"));
        return MDContabilidad ? MDContabilidad->GetEjercicio(fecha) : fecha.date().year();
    };
    if (!Datos.Efectos.contains(clave)) {
        // Taking the reference creates the entry at once, so a failure is remembered too: the next
        // invoice with the same key gets false without another attempt. Nothing may be inserted
        // into Datos.Efectos while this reference is in use, as that could move the entry.
        TDatosSeleccion::TEfectos& e = Datos.Efectos[clave];
        fw::db::TDbConnection* c = TMDFacturacion::Conexion();
        QString prefijo;
        // The preparation gives the prefix that leads to the company's own tables. Without it the
        // statement below could not name the right table, so the entry is marked as failed.
        if (!c || !TMDContabilidad::PrepararEmpresaContable(*c, empresa, {Tabla}, prefijo)) {
            e.Fallo = true;
        } else {
            // The bills of every invoice of the selection kept in this
            // company, in the order of their numbers.
            QVariantList numeros;
            for (const TFilaListado& f : std::as_const(Datos.Facturas))
                if (f.Entero(QStringLiteral("EmpresaContable")) == empresa)
                    numeros << f.Entero(QStringLiteral("NumeroFactura"));
            // The two tables are read over different ranges of NumeroOrden: up to 100 in COBRO and
            // from 100 in PAGO, with 100 itself inside both.
            const QString condicion =
                Tabla == QLatin1String("COBRO") ? QStringLiteral(" AND NumeroOrden <= 100")
                                                : QStringLiteral(" AND NumeroOrden >= 100");
            PorBloques(numeros, [&](const QString& Lista, const QVariantList& Bloque) {
                // After one failed block the remaining ones are skipped. Bills from earlier blocks
                // may already be stored, but Fallo is tested before they are used, so a partial
                // list is not taken for a full one.
                if (e.Fallo)
                    return;
                fw::db::TDbError error;
                const bool ok = c->ReadRows(
                    QStringLiteral("SELECT Ejercicio, NumeroEfecto, NumeroOrden, FechaVencimiento, Importe, "
                                   "CodigoBanco FROM ")
                        + prefijo + Tabla + QStringLiteral(" WHERE NumeroEfecto IN (") + Lista + u')' + condicion
                        + QStringLiteral(" ORDER BY NumeroEfecto, NumeroOrden"),
                    Bloque, 6,
                    [&](const QVariant* v) {
                        // The indexes follow the six columns of the SELECT. NumeroOrden is not
                        // stored: it only sorts the rows, and appending them keeps that order for
                        // the due date slots.
                        TFilaListado b;
                        b.Poner(QStringLiteral("Ejercicio"), v[0]);
                        b.Poner(QStringLiteral("FechaVencimiento"), v[3]);
                        b.Poner(QStringLiteral("Importe"), v[4]);
                        b.Poner(QStringLiteral("CodigoBanco"), v[5]);
                        e.PorFactura[v[1].toInt()] << b;
                    },
                    &error);
                if (!ok)
                    e.Fallo = true;
            });
        }
    }
    // value() returns a copy, and binding it to a const reference keeps that copy alive to the end
    // of the method.
    const TDatosSeleccion::TEfectos& e = Datos.Efectos.value(clave);
    if (e.Fallo)
        return false;
    // The statement selects by bill number without looking at the year, so bills of another year
    // with the same number are dropped here. An invoice left with no bills still gives true and an
    // empty list, which is different from a failed reading.
    const int anio = ejercicio(Factura);
    Efectos.clear();
    for (const TFilaListado& b : e.PorFactura.value(Factura.Entero(QStringLiteral("NumeroFactura"))))
        if (b.Entero(QStringLiteral("Ejercicio")) == anio)
            Efectos << b;
    return true;
}

bool TfFACTLFAC::CabeceraFactura(const TFilaListado& Factura, TDatosSeleccion& Datos, TValoresFactura& f)
{
    // The row is filled in layers, and a later insert replaces an earlier one under the same name:
    // copies, currency names and bank columns depend on that. Moving a block up or down can
    // therefore change what is printed.
    const int numero = Factura.Entero(QStringLiteral("NumeroFactura"));
    const auto copiar = [&](std::initializer_list<const char*> Campos) {
        for (const char* c : Campos)
            f.insert(QLatin1String(c), Factura.Valor(QLatin1String(c)));
    };
    // Amounts inserted through this helper pass through Valorar, which applies the listing's
    // percentage and currency; copiar above leaves the stored value untouched, as rates, codes and
    // texts need.
    const auto valorar = [&](std::initializer_list<const char*> Campos) {
        for (const char* c : Campos)
            f.insert(QLatin1String(c), Valorar(Factura.Real(QLatin1String(c)), Factura));
    };
    // This member outlives the call, so it is reset for each invoice; otherwise a customer without
    // the instruction would inherit the setting of the invoice before.
    DetallarRutaEnFactura = false;
    f.insert(QStringLiteral("NumeroFactura"), numero);
    bool copiasEscritas = false;
    // "3" gives three copies. A text that is not a number, such as "Por Cliente", gives 1 for now,
    // and the customer's own figure replaces it further down if the customer is found.
    const int copias = NumeroCopias->currentText().trimmed().toInt(&copiasEscritas);
    f.insert(QStringLiteral("NumeroCopias"), copiasEscritas ? copias : 1);
    f.insert(QStringLiteral("FechaFactura"), Factura.Valor(QStringLiteral("Fecha")));
    copiar({"CodigoCliente", "Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais",
            "CIF"});
    // The address block: the workstation's line-break character of the
    // address fields made a line break, a doubled break made one.
    {
        const auto t = [&](const char* c) { return Factura.Texto(QLatin1String(c)); };
        QString m = t("Nombre") + kCrLfCabeceraFactura + t("RazonSocial") + kCrLfCabeceraFactura + t("Direccion") + kCrLfCabeceraFactura + t("CodigoPostal") + u' '
                    + t("Poblacion") + kCrLfCabeceraFactura + t("Provincia") + u' ' + t("Pais");
        // The separator is replaced before doubled breaks are reduced, so that breaks it creates
        // are reduced too. The test for empty matters: QString::replace with an empty search text
        // would put a line break between the characters.
        if (!Datos.CaracterSeparadorCRLF.isEmpty())
            m.replace(Datos.CaracterSeparadorCRLF, kCrLfCabeceraFactura);
        // An empty field in the block leaves two breaks together. With no RazonSocial, the name,
        // two breaks and the address become the name, one break and the address, so no blank line
        // is printed there.
        m.replace(kCrLfCabeceraFactura + kCrLfCabeceraFactura, kCrLfCabeceraFactura);
        f.insert(QStringLiteral("Membrete"), m);
    }
    // The general configuration is the starting point; the customer's instruction replaces it
    // below unless it is empty or "Por Defecto".
    CfgLineasAlternativasFactura = fLineasAlternativasGenerales;

    const TFilaListado cliente = Datos.Clientes.value(Factura.Entero(QStringLiteral("CodigoCliente")));
    // value() hands back an empty row for an unknown customer, and the presence of Codigo tells
    // the two apart. In that case the row gets no CodigoImpreso here.
    if (cliente.Contiene(QStringLiteral("Codigo"))) {
        if (NumeroCopias->currentText() == QLatin1String("Por Cliente"))
            f.insert(QStringLiteral("NumeroCopias"), cliente.Entero(QStringLiteral("CopiasFactura")));
        f.insert(QStringLiteral("CodigoProveedor"), cliente.Valor(QStringLiteral("CodigoProveedor")));
        // A PDF is what goes by mail: only the customer's mail template
        // counts then.
        f.insert(QStringLiteral("CodigoImpreso"),
                 Instruccion(cliente, ImpresoraIncondicional.left(3) == QLatin1String("PDF") ? "ImpresoFacturaEMail"
                                                                                            : "ImpresoFactura"));
        const QString lineas = Instruccion(cliente, "LineasAlternativasFactura");
        if (!lineas.isEmpty() && lineas != QLatin1String("Por Defecto"))
            CfgLineasAlternativasFactura = lineas;
        const QString ruta = Instruccion(cliente, "DetallarRutaEnFactura");
        // An empty instruction keeps the false set at the start, "SI" turns the components on, and
        // another text turns them off.
        if (!ruta.isEmpty())
            DetallarRutaEnFactura = ruta == QLatin1String("SI");
    }

    const QVariant moneda = Factura.Valor(QStringLiteral("CodigoMoneda"));
    copiar({"CodigoAgente", "CodigoResponsableCuenta", "CodigoFPago", "CodigoMoneda", "Cambio", "DtoPPago",
            "RgoFinanciacion", "DtoComercial", "DtoEspecial", "PorcentajeRetencionIRPF", "ImporteRetencionIRPF",
            "NumeroFacturaRectificada"});
    f.insert(QStringLiteral("NombreAgente"), Nombre(Datos, "AGENTE", "Nombre", Factura.Valor(QStringLiteral("CodigoAgente"))));
    f.insert(QStringLiteral("NombreResponsableCuenta"),
             Nombre(Datos, "RESPCTA", "Nombre", Factura.Valor(QStringLiteral("CodigoResponsableCuenta"))));
    const TFilaListado fpago = Datos.FormasPago.value(Factura.Entero(QStringLiteral("CodigoFPago")));
    f.insert(QStringLiteral("DescripcionFPago"), fpago.Valor(QStringLiteral("Descripcion")));
    f.insert(QStringLiteral("DescripcionMoneda"), Nombre(Datos, "MONEDA", "Descripcion", moneda));
    f.insert(QStringLiteral("AbreviaturaMoneda"), Nombre(Datos, "MONEDA", "Abreviatura", moneda));
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        f.insert(QStringLiteral("PorcentajeIVA") + n, TextoPorcentaje(Factura.Real(QStringLiteral("PorcentajeIVA") + n)));
        f.insert(QStringLiteral("PorcentajeRgo") + n, TextoPorcentaje(Factura.Real(QStringLiteral("PorcentajeRgo") + n)));
    }

    // The works invoices taken into this one.
    const QList<TFilaListado> obra = Datos.LineasObra.value(numero);
    // The lines are sorted by works invoice, so the code shown is that of the lowest numbered one,
    // even when the invoice covers several works.
    if (!obra.isEmpty())
        f.insert(QStringLiteral("CodigoObra"), obra.first().Valor(QStringLiteral("CodigoObra")));

    // The first note's transport, observations and references; the totals
    // of quantities, packages and weights of all the notes.
    const QList<TLineaFactura> lineas = Datos.Lineas.value(numero);
    // Stays invalid when the invoice has no note lines or none of its notes has a valid date;
    // FechaOperacion is then written without a date.
    QDateTime ultimaOperacion;
    if (!lineas.isEmpty()) {
        const TLineaFactura& primera = lineas.first();
        const TFilaListado albaran = Datos.Albaranes.value(primera.Entero(TLineaFactura::NumeroAlbaran));
        if (albaran.Contiene(QStringLiteral("NumeroAlbaran"))) {
            f.insert(QStringLiteral("CodigoTransporte"), albaran.Valor(QStringLiteral("CodigoTransporte")));
            f.insert(QStringLiteral("NombreTransporte"),
                     Nombre(Datos, "TRANSPRT", "Nombre", albaran.Valor(QStringLiteral("CodigoTransporte"))));
            for (const char* c : {"TipoPortes", "SuPedido", "TipoEmbalaje", "Observaciones", "Incoterms",
                                  "CodigoDireccionEnvio", "NumeroAlbaran"})
                f.insert(QLatin1String(c), albaran.Valor(QLatin1String(c)));
            f.insert(QStringLiteral("FechaAlbaran"), albaran.Valor(QStringLiteral("Fecha")));
            const QString observaciones = albaran.Texto(QStringLiteral("Observaciones"));
            f.insert(QStringLiteral("ObservacionesAlbaran"),
                     TModuloDatos::ExtraerAviso(QStringLiteral("Observaciones de Albarán="), observaciones));
            f.insert(QStringLiteral("ObservacionesFactura"),
                     TModuloDatos::ExtraerAviso(QStringLiteral("Observaciones de Factura="), observaciones));
            f.insert(QStringLiteral("PrimerNumeroRegistro"), primera.Valor(TLineaFactura::NumeroRegistro));
        }
        double cantidad = 0, cantidad2 = 0, bultos = 0, neto = 0, bruto = 0;
        // Quantities belong to the lines, but packages and weights belong to the note, so this set
        // lets a note add them once. Two lines of 10 and 5 on a note with 3 packages give a
        // quantity of 15 and 3 packages, not 6.
        QSet<int> notas;
        for (const TLineaFactura& l : lineas) {
            cantidad += l.Real(TLineaFactura::Cantidad);
            cantidad2 += l.Real(TLineaFactura::Cantidad2);
            const QDateTime fecha =
                Datos.Albaranes.value(l.Entero(TLineaFactura::NumeroAlbaran)).Valor(QStringLiteral("Fecha")).toDateTime();
            if (fecha.isValid() && (!ultimaOperacion.isValid() || fecha > ultimaOperacion))
                ultimaOperacion = fecha;
            const int nota = l.Entero(TLineaFactura::NumeroAlbaran);
            if (notas.contains(nota))
                continue;
            notas.insert(nota);
            const TFilaListado a = Datos.Albaranes.value(nota);
            bultos += a.Real(QStringLiteral("NumeroBultos"));
            neto += a.Real(QStringLiteral("PesoNeto"));
            bruto += a.Real(QStringLiteral("PesoBruto"));
        }
        f.insert(QStringLiteral("TotalCantidad"), cantidad);
        f.insert(QStringLiteral("TotalCantidad2"), cantidad2);
        f.insert(QStringLiteral("NumeroBultos"), bultos);
        f.insert(QStringLiteral("PesoNeto"), neto);
        f.insert(QStringLiteral("PesoBruto"), bruto);
    }
    // The latest date of the invoice's notes.
    f.insert(QStringLiteral("FechaOperacion"), ultimaOperacion);

    // Amounts.
    valorar({"ImporteDtoPPago", "ImporteRgoFinanciacion", "ImporteDtoComercial", "ImporteDtoEspecial",
             "ImporteEmbalaje", "ImportePortes", "Seguros", "Fletes", "ImporteAnticipo", "ImporteBruto",
             "BaseImponible1", "BaseImponible2", "BaseImponible3", "ImporteIVA1", "ImporteIVA2", "ImporteIVA3",
             "ImporteRgo1", "ImporteRgo2", "ImporteRgo3", "TotalFactura"});
    {
        const bool cien = PorcentajeImportes->text().trimmed() == QLatin1String("100");
        // The percentage is read as a whole number: "50" gives 0.5, and a text that cannot be read
        // as one gives 0.
        const double p = cien ? 1.0 : PorcentajeImportes->text().trimmed().toInt() / 100.0;
        const double total = Factura.Real(QStringLiteral("TotalFactura"));
        // The percentage is folded into the rate, so one multiplication applies both. A total of
        // 200 at a rate of 0.5 and "50" per cent uses 0.25 and gives 50. This column is in the
        // base currency whether or not the original currency is ticked.
        const double cambio = Factura.Real(QStringLiteral("Cambio")) * p;
        f.insert(QStringLiteral("TotalFacturaMonedaBase"),
                 ModuloDatos ? ModuloDatos->ValorAlCambio(total, cambio, QString()) : total * cambio);
    }
    // Has to come after the invoice's own currency names were written, since it replaces them: the
    // amounts are in the base currency when the box is off.
    if (!EnMonedaOriginal->isChecked()) {
        f.insert(QStringLiteral("DescripcionMoneda"), Datos.DescripcionMonedaBase);
        f.insert(QStringLiteral("AbreviaturaMoneda"), Datos.AbreviaturaMonedaBase);
    }

    // Bank and due dates.
    const QString domiciliacion = fpago.Texto(QStringLiteral("DomiciliacionFactura")).trimmed();
    const QString vencimientos = fpago.Texto(QStringLiteral("VencimientosFactura")).trimmed();
    // "SI" prints the bank details stored in the invoice itself. The value "I", handled below,
    // takes the bank from the first bill instead.
    if (domiciliacion == QLatin1String("SI")) {
        const QString clave = Factura.Texto(QStringLiteral("CodigoEntidad")).trimmed() + u';'
                              + Factura.Texto(QStringLiteral("CodigoSucursal")).trimmed();
        // The branch is looked up once per entity and branch code in a run. A branch that does not
        // exist is stored as an empty row, so it is not asked for again.
        if (!Datos.Entidades.contains(clave))
            Datos.Entidades.insert(
                clave, Fila({QStringLiteral("NombreEntidad"), QStringLiteral("NombreSucursal"), QStringLiteral("Poblacion")},
                            QStringLiteral("FROM ENTIDAD WHERE CodigoEntidad = ? AND CodigoSucursal = ?"),
                            {Factura.Texto(QStringLiteral("CodigoEntidad")).trimmed(),
                             Factura.Texto(QStringLiteral("CodigoSucursal")).trimmed()}));
        const TFilaListado entidad = Datos.Entidades.value(clave);
        f.insert(QStringLiteral("NombreEntidad"), entidad.Valor(QStringLiteral("NombreEntidad")));
        f.insert(QStringLiteral("NombreSucursal"), entidad.Valor(QStringLiteral("NombreSucursal")));
        f.insert(QStringLiteral("PoblacionSucursal"), entidad.Valor(QStringLiteral("Poblacion")));
        copiar({"CodigoEntidad", "CodigoSucursal", "DigitosControl", "NumeroCuenta", "CodigoIBAN", "CodigoSWIFT"});
    }
    // The bills are read for either of two reasons: to print the due dates, or just to learn the
    // bank from the first one.
    if (vencimientos == QLatin1String("SI") || domiciliacion == QLatin1String("I")) {
        const double total = Factura.Real(QStringLiteral("TotalFactura"));
        const bool negativosComoCobros = Datos.GestionEfectosNegativos == QLatin1String("SI");
        // A total of -100 looks in PAGO, unless the setting is "SI", which sends negative invoices
        // to COBRO like the positive ones. A total of 0 counts as positive.
        const QString tabla = total >= 0 || negativosComoCobros ? QStringLiteral("COBRO") : QStringLiteral("PAGO");
        QList<TFilaListado> efectos;
        if (!EfectosFactura(Factura, tabla, Datos, efectos))
            return false;
        if (domiciliacion == QLatin1String("I") && !efectos.isEmpty()) {
            // The bills come sorted by NumeroOrden, so this is the bank of the lowest one. The
            // bank's row is then cached by its code, as the branches are.
            const int banco = efectos.first().Entero(QStringLiteral("CodigoBanco"));
            if (!Datos.Bancos.contains(banco))
                Datos.Bancos.insert(banco, FilaEntera(QStringLiteral("SELECT * FROM BANCO WHERE Codigo = ?"), {banco}));
            const TFilaListado b = Datos.Bancos.value(banco);
            f.insert(QStringLiteral("NombreEntidad"), b.Valor(QStringLiteral("Nombre")));
            f.insert(QStringLiteral("NombreSucursal"), b.Valor(QStringLiteral("Sucursal")));
            for (const char* c :
                 {"CodigoEntidad", "CodigoSucursal", "DigitosControl", "NumeroCuenta", "CodigoIBAN", "CodigoSWIFT"})
                f.insert(QLatin1String(c), b.Valor(QLatin1String(c)));
        }
        if (vencimientos == QLatin1String("SI")) {
            // The signs are turned only when the total is negative and the setting is exactly
            // "NO", which is a case where the bills came from PAGO.
            const bool negar = total < 0 && Datos.GestionEfectosNegativos == QLatin1String("NO");
            double suma = 0;
            int n = 0;
            for (const TFilaListado& b : efectos) {
                ++n;
                // The loop goes on counting instead of stopping, because the text of the last slot
                // needs the full number of bills.
                if (n > 16)
                    continue;
                const QString i = QString::number(n);
                const QDateTime fecha = b.Fecha(QStringLiteral("FechaVencimiento"));
                f.insert(QStringLiteral("FechaVto") + i, fecha.isValid() ? fw::FechaRegional(fecha.date()) : QString());
                const double importe = Valorar(b.Real(QStringLiteral("Importe")), Factura);
                f.insert(QStringLiteral("ImporteVto") + i, importe);
                // The sum covers the first fifteen bills and leaves out the sixteenth, whose slot
                // may be rewritten below with the remainder. CodigoBanco ends up as that of the
                // last bill among those fifteen.
                if (n <= 15) {
                    f.insert(QStringLiteral("CodigoBanco"), b.Valor(QStringLiteral("CodigoBanco")));
                    suma += importe;
                }
            }
            // Past sixteen bills the last slot holds the rest of the
            // invoice's net (total less advance and withholding).
            if (n > 16) {
                // The last slot stands for the sixteenth bill and those after it, hence the 15:
                // with 20 bills it reads " + 5 Vto(s)". With exactly 16 this block is skipped and
                // the slot keeps its own bill.
                f.insert(QStringLiteral("FechaVto16"),
                         QStringLiteral(" + ") + QString::number(n - 15) + QStringLiteral(" Vto(s)"));
                const double neto = total - Factura.Real(QStringLiteral("ImporteAnticipo"))
                                    - Factura.Real(QStringLiteral("ImporteRetencionIRPF"));
                // The net is valued before the subtraction because the sum was built from valued
                // amounts. With a valued net of 2000 and fifteen bills of 100, the slot shows 500.
                f.insert(QStringLiteral("ImporteVto16"), Valorar(neto, Factura) - suma);
            }
            // Done after the last slot is settled, so that its amount is turned as well. A slot
            // without a bill reads as 0, so in this case the sixteen amount columns are written.
            if (negar)
                for (int i = 1; i <= 16; ++i) {
                    const QString c = QStringLiteral("ImporteVto") + QString::number(i);
                    f.insert(c, -f.value(c).toDouble());
                }
        }
    }

    // Eco tax of the note lines from 9000 (not valued).
    if (fImpuestoEcologico) {
        // The total is written even when no line reaches 9000, so with the tax active the column
        // holds 0 instead of staying unset.
        double eco = 0;
        for (const TLineaFactura& l : lineas)
            if (l.Entero(TLineaFactura::Linea) >= 9000)
                eco += l.Real(TLineaFactura::Importe);
        f.insert(QStringLiteral("TotalImpuestoEco"), eco);
    }
    // These three columns are fixed at 0; nothing in the invoice is consulted for them.
    f.insert(QStringLiteral("Vueltas"), 0.0);
    f.insert(QStringLiteral("Efectivo"), 0.0);
    f.insert(QStringLiteral("ImporteRetencionObra"), 0.0);

    // Packaging contribution.
    f.insert(QStringLiteral("NombreEmpresaSCRAP"), Datos.NombreEmpresaSCRAP);
    f.insert(QStringLiteral("NumeroRegistroSCRAP"), Datos.NumeroRegistroSCRAP);
    // Without a modality the contribution is not calculated. When it is calculated and comes to 0,
    // the amount and its text are left out, so no sentence about a contribution of nothing is
    // printed.
    if (!Datos.ModalidadSCRAP.isEmpty()) {
        const double aportacion = TMDFacturacion::CalcularAportacionEcologica(numero, Datos.ModalidadSCRAP);
        if (aportacion != 0) {
            f.insert(QStringLiteral("ImporteSCRAP"), aportacion);
            f.insert(QStringLiteral("TextoSCRAP"), QStringLiteral("Aportación a ") + Datos.NombreEmpresaSCRAP
                                                       + QStringLiteral(" según RD 1055/2022 de: ")
                                                       + fw::FormatearConPlantilla(aportacion, QStringLiteral("#,##0.00##"))
                                                       + QStringLiteral(" €"));
        }
    }

    // The TicketBAI identifier and its QR text, from the service when the
    // installation has it.
    if (Datos.TicketBAI) {
        const auto& identificador = TMDFacturacion::ServiciosFiscales().GetIdentificadorTBAI;
        QString id, qr;
        // The service is a replaceable function that may not be installed, so it is tested before
        // it is called. If it is missing or answers false, the identifier columns stay unset and
        // the invoice is still listed.
        if (identificador && identificador(numero, id, qr)) {
            f.insert(QStringLiteral("IdTicketBAI"), id);
            f.insert(QStringLiteral("QRTicketBAI"), qr);
            // The identifier is also split at its hyphens: piece 0 goes to IdTicketBAI1 and so on
            // up to piece 4 in IdTicketBAI5, for templates that print the parts separately.
            for (int i = 0; i < 5; ++i) {
                QString parte;
                ExtraerToken(i, id, QStringLiteral("-"), parte);
                f.insert(QStringLiteral("IdTicketBAI") + QString::number(i + 1), parte);
            }
        }
    }
    // The address the tax service stored as the invoice's "urlQR".
    if (Datos.VRQ)
        f.insert(QStringLiteral("QRVRQ"), Datos.UrlQR.value(numero));
    // Only a failed reading of the bills gives false. A missing customer, note, bank or identifier
    // just leaves its columns blank, and the run goes on with this row.
    return true;
}
