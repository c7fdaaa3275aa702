#pragma once
// What the invoicing routines ask of the invoice listing ("Listado de
// Facturas", TfFACTLFAC): the listing preset on one invoice before it is
// opened by its class name, and one invoice drawn into a PDF file without
// the user (the invoice sent by mail). The listing fills both entries when
// it is registered; while an entry is empty, the preset is not written and
// a drawing opens the listing by its class name, which the launcher answers
// as it answers any program this build lacks.
#include <QDate>
#include <QString>

#include <functional>

struct TPreseleccionFacturas {
    int DesdeFactura = 0;
    int HastaFactura = 0;
    int DesdeCliente = 0;
    int HastaCliente = 999999999;
    QDate DesdeFecha;
    QDate HastaFecha;
    // The template and its type (empty: the listing's own choice).
    QString CodigoImpreso;
    QString TipoDocumento;
    // The caller's options, Name=Value lines ("MarcaAgua=DUPLICADO" for an
    // invoice already sent by mail).
    QString OpcionesListado;
    // The emission filters the listing takes; a caller that prints one
    // invoice whatever its customer's emission type ticks all four.
    bool EmisionNormal = true;
    bool EmisionEMail = false;
    bool EmisionEMailGNE = false;
    bool EmisionXMLGNE = false;
};

struct TListadoFacturasEnlace {
    // Resets the listing's presets (its InicializarFiltros) and writes
    // these; the listing takes them once, when it is created.
    std::function<void(const TPreseleccionFacturas& Preseleccion)> Preseleccionar;
    // The invoices of the preset drawn by the listing into ArchivoPDF,
    // synchronously (the file is whole when it returns): the listing
    // created with the preset, minimised, its emission boxes as given,
    // "PDF:" + ArchivoPDF as its printer, no preview, listed and closed.
    // True when the file was written.
    std::function<bool(const TPreseleccionFacturas& Preseleccion, const QString& ArchivoPDF)> DibujarPDF;
};

// The entries in force (both empty until the listing registers them).
TListadoFacturasEnlace& ListadoFacturasEnlace();
