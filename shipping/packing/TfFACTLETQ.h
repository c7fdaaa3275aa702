#pragma once
// "Listado de Etiquetas de Envío de Lista de Empaque": plain shipping labels
// from the packing lists (LPACKING) of the delivery notes of a range of
// numbers, customers and dates, over the templates of type "Etiqueta Envio".
// One label per container ("Por Contenedor"), per package ("Por Envase")
// or per article unit ("Por Articulo"), as many of each as the packing row's
// label count says; a packing row whose note line is gone gives none.
//
// The printed-label table has the columns of schema/LISTADOS/ETIQEMPAQUE.TXT
// (the contract with the templates of its type). A text longer than its
// column is cut to it: every label the packing list asks for is printed.
//
// Presets (ValoresInicialesPrograma("TfFACTLETQ")), by position: from note,
// to note, the kind ("Contenedor", "Envase" or "Articulo"); taken when
// either note is not 0. The dates widen to the notes preset, so that a note
// of another year is found too.
#include "shipping/packing/TfListadoEmpaque.h"

class QRadioButton;

class TfFACTLETQ : public TfListadoEmpaque {
    Q_OBJECT
public:
    explicit TfFACTLETQ(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Etiquetas de Envío de Lista de Empaque"); }
    static QString TipoImpreso() { return QStringLiteral("Etiqueta Envio"); }

    QLineEdit* DesdeCliente = nullptr;
    QLineEdit* HastaCliente = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;
    QRadioButton* PorContenedor = nullptr;
    QRadioButton* PorEnvase = nullptr;
    QRadioButton* PorArticulo = nullptr;

    static const QList<TColumnaTemporal>& ColumnasEtiqueta();
    QString DefinicionCabecera() const override;

    // The label rows of the selection as the listing writes them, each in
    // the order of ColumnasEtiqueta (the bench and the listing share it).
    QList<QVariantList> Etiquetas();

protected:
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    // Esc while the labels are prepared prints nothing; nor does a
    // selection that gives no label.
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;
};

// The packing-list form's label buttons for a customer without ODETTE
// labels: the listing opened on one note and one kind ("Contenedor",
// "Envase", "Articulo"). False when the user may not open it.
bool ListarEtiquetasEnvioEmpaque(int NumeroAlbaran, const QString& Tipo);
