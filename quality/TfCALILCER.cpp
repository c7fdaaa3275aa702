// The quality certificates of delivered batches.
#include "quality/TfCALILCER.h"

#include "data/TZRBTable.h"
#include "helpers/Referencias.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QSet>

namespace tfCaliLcer {

// Both text boxes are tested for this word with a case-sensitive contains, so it selects
// everything wherever it stands in the box, even beside other lines.
const QString kTodos = QStringLiteral("Todos");
const QString kCrLf = QStringLiteral("\r\n");

// What a grouped section adds up.
const char* const kSumados[] = {"Cantidad", "CantidadDefectuosas", "CantidadRecuperable", "CantidadRetenida", "Importe",
                                "Tiempo",   "PuntosDemerito"};

// The batch of a report's document and what goes with it.
struct TLote {
    // These stay empty when the document's reference leads to no batch. RellenarCabeceras compares
    // NumeroLote with the batches asked for, and copies all four values into the section header.
    QString NumeroLote, CodigoArticulo, Version;
    QVariant CodigoCuenta;
};

// Finds the batch by the kind of reference: a work order goes through its receipts in MOVIMTO, a
// PP reference gives nothing, and anything else is read as an entry line in LENTRADA. It runs its
// queries again on every call, once for each report selected.
TLote LoteDocumento(const QString& Documento)
{
    TLote l;
    if (EsReferenciaOF(Documento)) {
        QString orden;
        ParteReferencia(QStringLiteral("OF"), Documento, orden);
        // The order's first production receipt by its number.
        const TFilaListado m = TfListadoImpreso::Fila(
            {QStringLiteral("NumeroLote"), QStringLiteral("CodigoArticulo"), QStringLiteral("CodigoCuenta"),
             QStringLiteral("Version")},
            QStringLiteral("FROM MOVIMTO WHERE NumeroDocumento = ? AND TipoMovimiento = 'EOF' ORDER BY Numero LIMIT 1"),
            {TfListadoCalidad::Entero(orden)});
        l.NumeroLote = m.Texto(QStringLiteral("NumeroLote"));
        l.CodigoArticulo = m.Texto(QStringLiteral("CodigoArticulo"));
        l.Version = m.Texto(QStringLiteral("Version"));
        l.CodigoCuenta = m.Valor(QStringLiteral("CodigoCuenta"));
        return l;
    }
    if (EsReferenciaPP(Documento))
        return l;
    // The starting values are what the queries bind if EntradaDocumento leaves either part
    // untouched.
    int registro = 0, linea = 1;
    TfListadoCalidad::EntradaDocumento(Documento, registro, linea);
    const TFilaListado le = TfListadoImpreso::Fila(
        {QStringLiteral("NumeroLote"), QStringLiteral("CodigoArticulo"), QStringLiteral("Version")},
        QStringLiteral("FROM LENTRADA WHERE NumeroRegistro = ? AND Linea = ?"), {registro, linea});
    l.NumeroLote = le.Texto(QStringLiteral("NumeroLote"));
    l.CodigoArticulo = le.Texto(QStringLiteral("CodigoArticulo"));
    l.Version = le.Texto(QStringLiteral("Version"));
    // The supplier is read from the entry's header, not its line, hence a second query by record
    // number. It fills the same field that holds the account of a work order's receipt.
    l.CodigoCuenta = TfListadoImpreso::Fila({QStringLiteral("CodigoProveedor")},
                                            QStringLiteral("FROM ENTRADA WHERE NumeroRegistro = ?"), {registro})
                         .Valor(QStringLiteral("CodigoProveedor"));
    return l;
}

// One section of the certificate as it is gathered.
struct TSeccion {
    // The keys are column names of the temporary tables, because the posting step hands each key
    // to Asignar as it is. A hash has no fixed order, so no column may depend on another having
    // been assigned first.
    QHash<QString, QVariant> Cabecera;
    QList<QHash<QString, QVariant>> Lineas;
};

} // namespace tfCaliLcer

// Builds the options before FormCreate runs. The presets are read by position: documents, batches,
// then delivery-note lines.
TfCALILCER::TfCALILCER(QWidget* Parent)
    : TfListadoCalidad(QStringLiteral("fCALILCER"), Titulo(), QStringLiteral("Certificado Calidad"), Parent)
{
    NumerosDocumento = new QPlainTextEdit(this);
    NumerosDocumento->setObjectName(QStringLiteral("NumerosDocumento"));
    // The Tab key writes a tab in this box instead of moving to the next control.
    NumerosDocumento->setTabChangesFocus(false);
    Opciones()->addRow(QStringLiteral("Números de Documento"), NumerosDocumento);
    NumerosLote = new QPlainTextEdit(this);
    NumerosLote->setObjectName(QStringLiteral("NumerosLote"));
    Opciones()->addRow(QStringLiteral("Números de Lote"), NumerosLote);
    AgruparInformes = AgregarOpcion("AgruparInformes", QStringLiteral("Agrupar Informes por Documento"), true);
    // The delivery note's documents (sorted, once each), batches and lines;
    // "Todos" without them.
    const QStringList p = TomarPresets(QStringLiteral("TfCALILCER"));
    QStringList documentos = LineasMemo(p.value(0));
    documentos.removeDuplicates();
    documentos.sort(Qt::CaseSensitive);
    NumerosDocumento->setPlainText(documentos.isEmpty() ? tfCaliLcer::kTodos : documentos.join(u'\n'));
    const QStringList lotes = LineasMemo(p.value(1));
    NumerosLote->setPlainText(lotes.isEmpty() ? tfCaliLcer::kTodos : lotes.join(u'\n'));
    // Kept as the raw text, with entries split by commas and each one written as note/line, such
    // as "120/3,120/4". RellenarCabeceras takes it apart for every new section.
    LineasAlbaran = p.value(2);
    FormCreate();
}

// Compares as numbers but returns one of the two texts untouched, so the value prints as it was
// typed. With "9" stored and "10" new, the minimum stays "9" and the maximum becomes "10", where a
// comparison of texts would give the opposite. On a tie the stored text stays.
QString TfCALILCER::ValorExtremo(const QString& Guardado, const QString& Nuevo, bool Menor)
{
    long double g = 0, n = 0;
    // A new value that is not a number, a blank included, never displaces the stored one.
    if (!fw::LeerNumeroRegional(Nuevo.trimmed(), n))
        return Guardado;
    // A stored value that cannot be read gives way to the first readable one, so a characteristic
    // left blank in one report takes its limit from a later report.
    if (!fw::LeerNumeroRegional(Guardado.trimmed(), g))
        return Nuevo;
    return (Menor ? n < g : n > g) ? Nuevo : Guardado;
}

// The names must match the keys that RellenarCabeceras puts in a section's header, since the
// values are assigned by name. Document and classification together tell sections apart: the
// classification is the report number when reports are printed singly, and a blank when they are
// grouped. NumeroInforme is a text because a grouped section joins several numbers in it.
QString TfCALILCER::DefinicionCabecera() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroDocumento", "ftString", 20, true},
        {2, "CampoClasificacion", "ftString", 20, true},
        {3, "Fecha", "ftDateTime", 0, false},
        {4, "NumeroInforme", "ftString", 100, false},
        {5, "NivelModificacion", "ftString", 6, false},
        {6, "Cantidad", "ftFloat", 0, false},
        {7, "CantidadDefectuosas", "ftFloat", 0, false},
        {8, "CodigoOperario", "ftSmallint", 0, false},
        {9, "GradoAvance", "ftString", 1, false},
        {10, "CodigoGama", "ftString", 20, false},
        {11, "PiezasContables", "ftString", 2, false},
        {12, "CantidadRecuperable", "ftFloat", 0, false},
        {13, "CantidadRetenida", "ftFloat", 0, false},
        {14, "Importe", "ftFloat", 0, false},
        {15, "Tiempo", "ftFloat", 0, false},
        {16, "CodigoDemerito", "ftSmallint", 0, false},
        {17, "PuntosDemerito", "ftSmallint", 0, false},
        {18, "Observaciones", "ftMemo", 0, false},
        {19, "RealizadoPor", "ftInteger", 0, false},
        {20, "NombreRealizadoPor", "ftString", 40, false},
        {21, "FechaRealizacion", "ftDateTime", 0, false},
        {22, "AprobadoPor", "ftInteger", 0, false},
        {23, "NombreAprobadoPor", "ftString", 40, false},
        {24, "FechaAprobacion", "ftDateTime", 0, false},
        {25, "CodigoCuenta", "ftInteger", 0, false},
        {26, "CodigoArticulo", "ftString", 30, false},
        {27, "NumeroLote", "ftString", 20, false},
        {28, "Version", "ftString", 20, false},
        {29, "NumerosDocumentoOrigen", "ftString", 100, false},
        {30, "CodigoMaterial", "ftMemo", 0, false},
        {31, "DescripcionMaterial", "ftMemo", 0, false},
        {32, "NumeroAlbaran", "ftInteger", 0, false},
        {33, "LineaAlbaran", "ftSmallint", 0, false},
        {34, "CantidadAlbaran", "ftFloat", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

// The first two columns repeat the header's pair and tie each line to its section. The minimum,
// maximum and mean are texts, which is why ValorExtremo has to read them as numbers before
// comparing. Descripcion is a memo because it joins the short and the extended description.
QString TfCALILCER::DefinicionLineas() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroDocumento", "ftString", 20, true},
        {2, "CampoClasificacion", "ftString", 20, true},
        {3, "Linea", "ftSmallint", 0, true},
        {4, "LineaMemo", "ftSmallint", 0, true},
        {5, "Descripcion", "ftMemo", 0, false},
        {6, "ValorMinimo", "ftString", 20, false},
        {7, "ValorMaximo", "ftString", 20, false},
        {8, "ValorMedio", "ftString", 20, false},
        {9, "Estado", "ftString", 15, false},
        {10, "Especificacion", "ftString", 25, false},
        {11, "NCA", "ftString", 25, false},
        {12, "Frecuencia", "ftString", 25, false},
        {13, "MetodoAnalisis", "ftString", 25, false},
        {14, "Condiciones", "ftString", 25, false},
        {15, "LineaInforme", "ftSmallint", 0, false},
        {16, "LineaGamaControl", "ftSmallint", 0, false},
        {17, "CodigoGama", "ftString", 20, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 1"), c);
}

// Works in three steps: it selects the reports, gathers them into sections in memory, and only
// then posts the sections to the print's tables. The posting has to wait because, when grouping, a
// later report can still change the header and limits of a section begun earlier. A cancellation
// ends the first two steps early, and whatever was gathered by then is still posted.
void TfCALILCER::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    using tfCaliLcer::TSeccion;
    const bool agrupar = AgruparInformes->isChecked();
    const QStringList documentos = LineasMemo(NumerosDocumento->toPlainText());
    const bool todos = NumerosDocumento->toPlainText().contains(tfCaliLcer::kTodos);
    const QStringList lotes = LineasMemo(NumerosLote->toPlainText());
    const bool todosLotes = NumerosLote->toPlainText().contains(tfCaliLcer::kTodos);

    // The reports selected, each once, in the order the documents name them.
    QList<TFilaListado> informes;
    // Shared by all the lines of the box, so a document named alone and again inside a range
    // brings its reports only once, at the place where they were first met.
    QSet<int> vistos;
    auto agregar = [&](const QList<TFilaListado>& Filas) {
        for (const TFilaListado& f : Filas)
            if (!vistos.contains(f.Entero(QStringLiteral("NumeroInforme")))) {
                vistos.insert(f.Entero(QStringLiteral("NumeroInforme")));
                informes << f;
            }
    };
    // The leading space matters, as this is appended directly to the FROM and WHERE texts.
    const QString orden = QStringLiteral(" ORDER BY NumeroDocumento, NumeroInforme");
    if (todos) {
        agregar(Filas(CamposInforme(), QStringLiteral("FROM INSPECC") + orden, {}));
    } else {
        for (const QString& linea : documentos) {
            if (ListadoCanceladoAhora())
                break;
            // A line without a comma is one exact document, and a line with one is a range with
            // both ends included.
            if (!linea.contains(u',')) {
                agregar(
                    Filas(CamposInforme(), QStringLiteral("FROM INSPECC WHERE NumeroDocumento = ?") + orden, {linea}));
                continue;
            }
            // A range of documents, compared as texts by code point.
            const QString desde = linea.section(u',', 0, 0).trimmed(), hasta = linea.section(u',', 1).trimmed();
            QList<TFilaListado> enRango;
            // The whole table is read and filtered here, so the limits follow the code point order
            // and not the database's collation. As texts, "100" lies between "10" and "11", while
            // the range "9,10" is empty because "10" sorts before "9". An empty lower limit starts
            // from the first document, and an empty upper limit selects nothing.
            for (const TFilaListado& f : Filas(CamposInforme(), QStringLiteral("FROM INSPECC") + orden, {})) {
                const QString d = f.Texto(QStringLiteral("NumeroDocumento"));
                if (QString::compare(d, desde, Qt::CaseSensitive) >= 0
                    && QString::compare(d, hasta, Qt::CaseSensitive) <= 0)
                    enRango << f;
            }
            agregar(enRango);
        }
    }

    QList<TSeccion> secciones;
    // Holds positions, not pointers, because appending to the list can move the sections already
    // in it.
    QHash<QString, int> porDocumento; // grouped: the section of each document
    for (const TFilaListado& informe : informes) {
        if (ListadoCanceladoAhora())
            break;
        const QString documento = informe.Texto(QStringLiteral("NumeroDocumento"));
        const tfCaliLcer::TLote lote = tfCaliLcer::LoteDocumento(documento);
        // The batch belongs to the document and not to the report, so this test can only come
        // after LoteDocumento. It drops the whole report, its lines included.
        if (!todosLotes && !lotes.contains(lote.NumeroLote))
            continue;
        const int numero = informe.Entero(QStringLiteral("NumeroInforme"));
        TSeccion* seccion = nullptr;
        // From the second report of a document on, only the numbers, the sums and the grade are
        // updated. The date, the control range, the people responsible and the rest stay those of
        // the first report.
        if (agrupar && porDocumento.contains(documento)) {
            seccion = &secciones[porDocumento.value(documento)];
            QHash<QString, QVariant>& c = seccion->Cabecera;
            // The numbers are chained in the order met: reports 12 and 15 of one document give
            // "12,15".
            c[QStringLiteral("NumeroInforme")] =
                c.value(QStringLiteral("NumeroInforme")).toString() + u',' + QString::number(numero);
            // An empty value in the header counts as zero, so the sum starts properly even if the
            // first report left the field blank.
            for (const char* s : tfCaliLcer::kSumados)
                c[QLatin1String(s)] = c.value(QLatin1String(s)).toDouble() + informe.Real(QLatin1String(s));
            // The highest grade by code point is kept, so "A" followed by "C" gives "C", and any
            // grade replaces an empty one.
            if (QString::compare(informe.Texto(QStringLiteral("GradoAvance")),
                                 c.value(QStringLiteral("GradoAvance")).toString(), Qt::CaseSensitive)
                > 0)
                c[QStringLiteral("GradoAvance")] = informe.Texto(QStringLiteral("GradoAvance"));
        } else {
            TSeccion nueva;
            QHash<QString, QVariant>& c = nueva.Cabecera;
            for (const QString& campo : CamposInforme())
                c.insert(campo, informe.Valor(campo));
            // Replaces the value just copied with its text, so that later reports of the group can
            // be appended to it.
            c[QStringLiteral("NumeroInforme")] = QString::number(numero);
            // A grouped section's classification is a blank: a key column
            // is never empty.
            c.insert(QStringLiteral("CampoClasificacion"), agrupar ? QStringLiteral(" ") : QString::number(numero));
            const QStringList responsabilidad = {
                QStringLiteral("RealizadoPor"),      QStringLiteral("NombreRealizadoPor"),
                QStringLiteral("FechaRealizacion"),  QStringLiteral("AprobadoPor"),
                QStringLiteral("NombreAprobadoPor"), QStringLiteral("FechaAprobacion")};
            // The key is the report number closed by a bar, such as "57|". The values are matched
            // to the names by position, so the order of the list above must hold, and the loop
            // stops at the shorter of the two.
            const QVariantList r =
                Responsabilidad(QStringLiteral("INSPECC"), QString::number(numero) + u'|', responsabilidad);
            for (int i = 0; i < r.size() && i < responsabilidad.size(); ++i)
                c.insert(responsabilidad.at(i), r.at(i));
            c.insert(QStringLiteral("CodigoCuenta"), lote.CodigoCuenta);
            c.insert(QStringLiteral("CodigoArticulo"), lote.CodigoArticulo);
            c.insert(QStringLiteral("NumeroLote"), lote.NumeroLote);
            c.insert(QStringLiteral("Version"), lote.Version);
            if (EsReferenciaOF(documento)) {
                QString ordenTrabajo;
                ParteReferencia(QStringLiteral("OF"), documento, ordenTrabajo);
                QString codigos, descripciones;
                // Only the materials of the component that equals the batch's article are listed,
                // not those of the whole order.
                for (const TFilaListado& m :
                     Filas({QStringLiteral("CodigoMaterial"), QStringLiteral("Descripcion")},
                           QStringLiteral("FROM PARTMAT WHERE NumeroOrden = ? AND CodigoComponente = ? ORDER BY Linea"),
                           {Entero(ordenTrabajo), lote.CodigoArticulo})) {
                    // Codes and descriptions each gain one line end per material, even when a text
                    // is empty, so both columns keep in step when printed side by side.
                    codigos += m.Texto(QStringLiteral("CodigoMaterial")) + tfCaliLcer::kCrLf;
                    descripciones += m.Texto(QStringLiteral("Descripcion")) + tfCaliLcer::kCrLf;
                }
                c.insert(QStringLiteral("CodigoMaterial"), codigos);
                c.insert(QStringLiteral("DescripcionMaterial"), descripciones);
            }
            // The delivery-note lines of this article and batch.
            c.insert(QStringLiteral("NumerosDocumentoOrigen"), LineasAlbaran);
            double entregada = 0;
            bool primera = true;
            for (const QString& entrada : LineasAlbaran.split(u',')) {
                // Splitting an empty text still gives one empty entry. The loop ends there without
                // a query, and the delivered quantity stays at zero.
                if (entrada.trimmed().isEmpty())
                    break;
                const TFilaListado l =
                    Fila({QStringLiteral("NumeroAlbaran"), QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"),
                          QStringLiteral("NumeroLote"), QStringLiteral("Cantidad")},
                         QStringLiteral("FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = ?"),
                         {Entero(entrada.section(u'/', 0, 0)), Entero(entrada.section(u'/', 1, 1))});
                // The line must exist and match both the article and the batch exactly. Any other
                // line of the note belongs to another certificate section.
                if (!l.Contiene(QStringLiteral("NumeroAlbaran"))
                    || l.Texto(QStringLiteral("CodigoArticulo")) != lote.CodigoArticulo
                    || l.Texto(QStringLiteral("NumeroLote")) != lote.NumeroLote)
                    continue;
                // The first matching line gives the note and line numbers, while the quantity adds
                // up all of them: two lines of 40 and 60 print the first one's number with 100.
                if (primera) {
                    c.insert(QStringLiteral("NumeroAlbaran"), l.Valor(QStringLiteral("NumeroAlbaran")));
                    c.insert(QStringLiteral("LineaAlbaran"), l.Valor(QStringLiteral("Linea")));
                    primera = false;
                }
                entregada += l.Real(QStringLiteral("Cantidad"));
            }
            c.insert(QStringLiteral("CantidadAlbaran"), entregada);
            secciones << nueva;
            // The list holds a copy of the local section, so the lines below must be added to that
            // copy. The pointer is used only within this pass, before another append could move
            // the element.
            seccion = &secciones.last();
            if (agrupar)
                porDocumento.insert(documento, int(secciones.size()) - 1);
        }
        // The report's characteristics; grouped, one met again under the
        // section keeps the lowest minimum and the highest maximum.
        const QString gama = informe.Texto(QStringLiteral("CodigoGama"));
        // Restarts with each report and counts its lines from 1, without regard to their own
        // numbers.
        int posicion = 0;
        for (const TFilaListado& l :
             Filas({QStringLiteral("Linea"), QStringLiteral("LineaGamaControl"), QStringLiteral("Descripcion"),
                    QStringLiteral("DescripcionAmpliada"), QStringLiteral("ValorMinimo"), QStringLiteral("ValorMaximo"),
                    QStringLiteral("ValorMedio"), QStringLiteral("Estado")},
                   QStringLiteral("FROM LINSPECC WHERE NumeroInforme = ? ORDER BY Linea"), {numero})) {
            ++posicion;
            const int lineaGama = l.Entero(QStringLiteral("LineaGamaControl"));
            bool fusionada = false, ocupada = false;
            for (QHash<QString, QVariant>& e : seccion->Lineas) {
                // The same control range line is the same characteristic. Only the two limits are
                // merged, so the mean value, the verdict and the description remain those first
                // met. Limits of 5 to 8 and then 4 to 7 end as 4 to 8. Without grouping nothing is
                // merged.
                if (agrupar && e.value(QStringLiteral("LineaGamaControl")).toInt() == lineaGama) {
                    e[QStringLiteral("ValorMinimo")] = ValorExtremo(e.value(QStringLiteral("ValorMinimo")).toString(),
                                                                    l.Texto(QStringLiteral("ValorMinimo")), true);
                    e[QStringLiteral("ValorMaximo")] = ValorExtremo(e.value(QStringLiteral("ValorMaximo")).toString(),
                                                                    l.Texto(QStringLiteral("ValorMaximo")), false);
                    fusionada = true;
                    break;
                }
                // The search goes on after this, since a later entry may still be the same
                // characteristic and merging takes precedence.
                if (e.value(QStringLiteral("Linea")).toInt() == posicion)
                    ocupada = true;
            }
            if (fusionada || ocupada)
                continue;
            QHash<QString, QVariant> e;
            e.insert(QStringLiteral("Linea"), posicion);
            e.insert(QStringLiteral("Descripcion"), l.Texto(QStringLiteral("Descripcion")) + tfCaliLcer::kCrLf
                                                        + l.Texto(QStringLiteral("DescripcionAmpliada")));
            for (const char* c : {"ValorMinimo", "ValorMaximo", "ValorMedio", "Estado"})
                e.insert(QLatin1String(c), l.Valor(QLatin1String(c)));
            e.insert(QStringLiteral("LineaInforme"), l.Valor(QStringLiteral("Linea")));
            e.insert(QStringLiteral("LineaGamaControl"), lineaGama);
            e.insert(QStringLiteral("CodigoGama"), gama);
            // The specification and the method are not stored in the report's line, so they are
            // looked up in the control range of the report being read.
            const TFilaListado g =
                Fila({QStringLiteral("Especificacion"), QStringLiteral("NCA"), QStringLiteral("Frecuencia"),
                      QStringLiteral("MetodoAnalisis"), QStringLiteral("Condiciones")},
                     QStringLiteral("FROM LGCNTROL WHERE Codigo = ? AND Linea = ?"), {gama, lineaGama});
            for (const char* c : {"Especificacion", "NCA", "Frecuencia", "MetodoAnalisis", "Condiciones"})
                e.insert(QLatin1String(c), g.Valor(QLatin1String(c)));
            seccion->Lineas << e;
        }
    }

    // The sections gathered into the print's tables; a header that cannot
    // be posted is left out with its lines.
    TZRBTable& cabecera = *Impresion.Temporal;
    TZRBTable& lineas = *Impresion.LTemporal;
    for (const TSeccion& s : secciones) {
        try {
            cabecera.Append();
            // The order of assignment is that of the hash, which is arbitrary, and nothing is
            // written until Post.
            for (auto it = s.Cabecera.cbegin(); it != s.Cabecera.cend(); ++it)
                Asignar(cabecera, it.key(), it.value());
            cabecera.Post();
        } catch (const std::exception&) {
            // Drops the half-filled record so that the next section can append its own. Going on
            // to the next section also keeps lines without a header out of the other table.
            cabecera.Cancel();
            continue;
        }
        for (const QHash<QString, QVariant>& e : s.Lineas) {
            // Each line has its own guard, so one that is refused is lost alone, and the header
            // and the other lines stay.
            try {
                lineas.Append();
                // The pair is taken from the section and not from the line, which does not carry
                // it, so header and lines are sure to share the same values.
                Asignar(lineas, QStringLiteral("NumeroDocumento"), s.Cabecera.value(QStringLiteral("NumeroDocumento")));
                Asignar(lineas, QStringLiteral("CampoClasificacion"),
                        s.Cabecera.value(QStringLiteral("CampoClasificacion")));
                // Part of the line's key, always zero here because each characteristic takes a
                // single record.
                Asignar(lineas, QStringLiteral("LineaMemo"), 0);
                for (auto it = e.cbegin(); it != e.cend(); ++it)
                    Asignar(lineas, it.key(), it.value());
                lineas.Post();
            } catch (const std::exception&) {
                lineas.Cancel();
            }
        }
    }
}
