// The packing list proposed for a delivery note: one LPACKING row per
// package.
#include "sales/TMDFacturacion.h"

#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QApplication>
#include <QHash>
#include <cmath>

namespace tmdFacturacionEmpaque {

// One line of the note (or one group of lines) to be packed.
struct TOrigenEmpaque {
    // When lines are grouped this stays the number of the group's first line, and each package of
    // the group is written with it as LineaAlbaran.
    int Linea = 0;
    QString Articulo, Version, Lote;
    // MasaNeta is per unit and is multiplied by the quantity in each package. A PorEnvase of 0
    // means that no package size is known, and the whole quantity then goes into one package.
    double Cantidad = 0, MasaNeta = 0, PorEnvase = 0;
    // How many packages fill a container; with 0 the packages get container number 0.
    int EnvasesContenedor = 0;
    QString Envase, Contenedor;
};

double NumeroEmpaque(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// The customer's agreement's value when it is set, else the article's.
double ValorAcordado(const QVariant& Acuerdo, const QVariant& Articulo)
{
    // A 0 in the agreement counts as not set, so an agreement cannot impose 0: with 0 agreed and
    // 50 in the article the result is 50, with 24 agreed it is 24.
    const double a = NumeroEmpaque(Acuerdo);
    return a != 0 ? a : NumeroEmpaque(Articulo);
}

QString TextoAcordado(const QVariant& Acuerdo, const QVariant& Articulo)
{
    const QString a = Acuerdo.toString().trimmed();
    return a.isEmpty() ? Articulo.toString().trimmed() : a;
}

} // namespace tmdFacturacionEmpaque

using namespace tmdFacturacionEmpaque;

// The question and the reading of agreements and lines come before the transaction, so it is not
// held open while the user decides. Then each origin is split into packages and written, and the
// weights are worked out last.
void TMDFacturacion::GenerarListaEmpaque(int NumeroAlbaran)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    QString agrupar;
    MensajeConfirmacion(
        QStringLiteral("¿Desea agrupar los datos de las líneas con el mismo Código de Artículo y Número de Lote?"),
        QStringLiteral("NO"), agrupar);

    // The customer's agreements of the note's articles (a company without
    // agreements has none).
    QHash<QString, QVariantList> acuerdos;
    // Read once for the whole note and kept by article. If an article came up twice, the last row
    // read would replace the earlier one.
    c->ReadRows(QStringLiteral("SELECT CA.CodigoArticulo, CA.CantidadPorEnvase, CA.CantidadEnvasesContenedor, "
                               "CA.CodigoEnvase, CA.CodigoEnvaseContenedor FROM CLIEARTI CA JOIN ALBARAN AL ON "
                               "AL.CodigoCliente = CA.CodigoCliente WHERE AL.NumeroAlbaran = ?"),
                {NumeroAlbaran}, 5, [&](const QVariant* v) {
                    acuerdos.insert(v[0].toString().trimmed(), {v[1], v[2], v[3], v[4]});
                });
    QList<TOrigenEmpaque> origenes;
    QHash<QString, qsizetype> grupos;
    // The LEFT JOIN keeps lines whose article is not in ARTICULO; dropping them would leave goods
    // unpacked. The order by line fixes both the package numbers and which line stands for a
    // group.
    c->ReadRows(QStringLiteral("SELECT L.Linea, L.CodigoArticulo, L.Version, L.NumeroLote, L.Cantidad, A.MasaNeta, "
                               "A.CantidadPorEnvase, A.CantidadEnvasesContenedor, A.CodigoEnvase, "
                               "A.CodigoEnvaseContenedor FROM LALBARAN L LEFT JOIN ARTICULO A ON A.Codigo = "
                               "L.CodigoArticulo WHERE L.NumeroAlbaran = ? ORDER BY L.Linea"),
                {NumeroAlbaran}, 10, [&](const QVariant* v) {
                    TOrigenEmpaque o;
                    o.Linea = int(NumeroEmpaque(v[0]));
                    o.Articulo = v[1].toString().trimmed();
                    o.Version = v[2].toString().trimmed();
                    o.Lote = v[3].toString().trimmed();
                    o.Cantidad = NumeroEmpaque(v[4]);
                    o.MasaNeta = NumeroEmpaque(v[5]);
                    // An article without an agreement gets four empty values, so at(0) to at(3)
                    // stay within range and the article's own data are used.
                    const QVariantList acuerdo = acuerdos.value(o.Articulo, QVariantList(4));
                    o.PorEnvase = ValorAcordado(acuerdo.at(0), v[6]);
                    o.EnvasesContenedor = int(ValorAcordado(acuerdo.at(1), v[7]));
                    o.Envase = TextoAcordado(acuerdo.at(2), v[8]);
                    o.Contenedor = TextoAcordado(acuerdo.at(3), v[9]);
                    if (agrupar == QLatin1String("SI")) {
                        // The version is part of the key as well. The separator keeps "AB" with
                        // "C" apart from "A" with "BC". The hash stores positions in origenes,
                        // which stay valid while the list grows.
                        const QString clave = o.Articulo + u'\x1f' + o.Version + u'\x1f' + o.Lote;
                        const auto it = grupos.constFind(clave);
                        if (it != grupos.cend()) {
                            origenes[it.value()].Cantidad += o.Cantidad;
                            return;
                        }
                        grupos.insert(clave, origenes.size());
                    }
                    origenes << o;
                });

    QHash<QString, std::pair<double, QString>> envases;
    // Each code is looked up once per run. An unknown code is remembered too, with weight 0 and no
    // measures.
    const auto envase = [&](const QString& Codigo) {
        const auto it = envases.constFind(Codigo);
        if (it != envases.cend())
            return it.value();
        std::pair<double, QString> e{0, QString()};
        c->ReadRows(QStringLiteral("SELECT Peso, Medidas FROM ENVASE WHERE Codigo = ?"), {Codigo}, 2,
                    [&](const QVariant* v) {
                        e = {NumeroEmpaque(v[0]), v[1].toString()};
                    });
        envases.insert(Codigo, e);
        return e;
    };

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The note's earlier packing rows give way to the new ones in the same
    // transaction; a row that cannot be written is skipped.
    if (c->BeginTransaction()) {
        bool ok = c->Exec(QStringLiteral("DELETE FROM LPACKING WHERE NumeroAlbaran = ?"), {NumeroAlbaran}).Ok();
        // These counters run through the whole note and do not restart at each line, so one
        // container can take packages from several lines.
        int fila = 1, paquete = 1, contenedor = 1, enContenedor = 1;
        for (const TOrigenEmpaque& o : origenes) {
            if (!ok)
                break;
            // With a quantity of 25 and 10 per package, the loop writes packages of 10, 10 and 5.
            const double tamano = o.PorEnvase > 0 ? o.PorEnvase : o.Cantidad;
            const std::pair<double, QString> datosEnvase = envase(o.Envase);
            const std::pair<double, QString> datosContenedor = envase(o.Contenedor);
            double resto = o.Cantidad;
            // The test comes at the end, so a line with quantity 0 still gets one row. The small
            // tolerance stops a rounding remainder from becoming a package of its own.
            do {
                const int numeroPaquete = paquete;
                // The container number is taken before the counters move, so the package that
                // fills a container still belongs to it. With two packages per container, the
                // first and second go to container 1 and the third to container 2.
                const int numeroContenedor = o.EnvasesContenedor != 0 ? contenedor : 0;
                if (o.EnvasesContenedor != 0 && o.EnvasesContenedor == enContenedor) {
                    enContenedor = 0;
                    ++contenedor;
                }
                ++paquete;
                ++enContenedor;
                const double cantidad = resto > tamano ? tamano : resto;
                resto -= cantidad;
                c->Exec(QStringLiteral("INSERT INTO LPACKING (NumeroAlbaran, Linea, LineaAlbaran, NumeroEnvase, "
                                       "NumeroEnvaseContenedor, CodigoEnvase, CodigoEnvaseContenedor, Cantidad, "
                                       "PesoNeto, MedidasEnvase, PesoEnvase, MedidasEnvaseContenedor, "
                                       "PesoEnvaseContenedor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {NumeroAlbaran, fila, o.Linea, numeroPaquete, numeroContenedor, o.Envase, o.Contenedor,
                         cantidad, o.MasaNeta * cantidad, datosEnvase.second, datosEnvase.first, datosContenedor.second,
                         datosContenedor.first});
                ++fila;
            } while (std::fabs(resto) > 0.00001);
        }
        if (!ok || !c->Commit())
            c->Rollback();
    }
    // This runs once the transaction is over, whatever its outcome, so it works on the rows that
    // were finally left in place.
    CalcularPesosPackingList(NumeroAlbaran);
    QApplication::restoreOverrideCursor();
}
